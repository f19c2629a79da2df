/*
 * Checks the Windows-1250 text layer, from the conversion of single bytes up to reading and
 * replacing whole files. Conversions are held against fixed codes, round trips and the system's
 * iconv. The file tests work in a temporary folder and look at raw bytes, permissions and the
 * folder's entries, so that a damaged target or a temporary file left behind shows.
 * WriteFileAtomically and WriteFileThroughNamedTemp go through the same interruption, FIFO and
 * read-only checks. The tests rely on POSIX calls and on the /proc and /dev files of Linux.
 */
#include "files/TextFile.h"

#include "tests/support/FifoReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telva {
namespace {

namespace fs = std::filesystem;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The five codes Windows-1250 leaves unassigned; EveryByteConvertsAsTheSystemConverterDoes checks
// this list against the system's converter.
bool IsUndefinedCp1250(unsigned byte) {
  return byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
}

// Every defined Windows-1250 byte from 0x20 up, in order.
std::string DefinedPrintableBytes() {
  // Starting at 0x20 keeps CR and LF out, so the result fits in one line of a file. It has 219
  // bytes: 224 codes less the five undefined ones.
  std::string bytes;
  for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
    if (!IsUndefinedCp1250(byte)) bytes += static_cast<char>(byte);
  }
  return bytes;
}

TEST(Cp1250, PolishLettersAndSymbolsHaveTheirCodes) {
  struct Case {
    const char* utf8;
    unsigned byte;
  };
  // Windows-1250 differs from ISO-8859-2 exactly on ą, ś, ź, Ą, Ś, Ź and on 0x80..0x9F.
  const Case cases[] = {
      {"ą", 0xB9}, {"ć", 0xE6},  {"ę", 0xEA},    {"ł", 0xB3}, {"ń", 0xF1},      {"ó", 0xF3},
      {"ś", 0x9C}, {"ź", 0x9F},  {"ż", 0xBF},    {"Ą", 0xA5}, {"Ć", 0xC6},      {"Ę", 0xCA},
      {"Ł", 0xA3}, {"Ń", 0xD1},  {"Ó", 0xD3},    {"Ś", 0x8C}, {"Ź", 0x8F},      {"Ż", 0xAF},
      {"€", 0x80}, {"„", 0x84},  {"”", 0x94},    {"–", 0x96}, {"\u00A0", 0xA0}, {"§", 0xA7},
      {"°", 0xB0}, {"\t", 0x09}, {"\x7F", 0x7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string byte(1, static_cast<char>(c.byte));
    const std::string utf8 = Cp1250ToUtf8(byte);
    EXPECT_EQ(utf8, c.utf8);
    std::string bytes;
    std::string badChar;
    ASSERT_TRUE(Utf8ToCp1250(c.utf8, bytes, badChar)) << badChar;
    EXPECT_EQ(bytes, byte);
  }
}

TEST(Cp1250, EveryByteRoundTrips) {
  std::string all;
  for (unsigned value = 0; value <= 0xFF; ++value) {
    const std::string byte(1, static_cast<char>(value));
    all += byte;
    const std::string utf8 = Cp1250ToUtf8(byte);
    // An undefined byte turned into U+FFFD could not be told from the other four, and its value
    // would be lost on writing.
    EXPECT_NE(utf8, kReplacement) << "byte " << value;
    std::string back;
    std::string badChar;
    ASSERT_TRUE(Utf8ToCp1250(utf8, back, badChar)) << "byte " << value << ": " << badChar;
    EXPECT_EQ(back, byte) << "byte " << value;
  }
  const std::string utf8 = Cp1250ToUtf8(all);
  std::string back;
  std::string badChar;
  ASSERT_TRUE(Utf8ToCp1250(utf8, back, badChar)) << badChar;
  EXPECT_EQ(back, all);
}

// The system's converter, as the reader used it before it had a table of its own: each byte
// alone, an undefined byte (EILSEQ) giving U+FFFD, which the reader reads as the control
// character of the byte's code instead.
std::string SystemConversion(unsigned value) {
  const iconv_t cd = ::iconv_open("UTF-8", "WINDOWS-1250");
  // iconv_open reports failure as the value -1, not as null. The words returned instead match no
  // conversion, so a system without the converter fails the test rather than passing it.
  if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) return "no converter";
  char in[1] = {static_cast<char>(value)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t result = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // iconv_close may change errno, so it is kept before the call.
  const int err = errno;
  ::iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return err == EILSEQ ? kReplacement : "error";
  // iconv moves outPtr past what it wrote, so the range from out to outPtr is the whole character.
  return std::string(out, outPtr);
}

// What the reader gives for a byte: the system's character, or for an undefined byte the
// control character of its code.
std::string ReaderConversion(unsigned value) {
  const std::string system = SystemConversion(value);
  if (system != kReplacement) return system;
  // Code points U+0080 to U+00BF are written in UTF-8 as 0xC2 and then the code itself, and all
  // five undefined bytes lie in that range: 0x81 gives C2 81.
  return {static_cast<char>(0xC2), static_cast<char>(value)};
}

TEST(Cp1250, EveryByteConvertsAsTheSystemConverterDoes) {
  std::string all;
  std::string expected;
  for (unsigned value = 0; value <= 0xFF; ++value) {
    const std::string byte(1, static_cast<char>(value));
    const std::string system = SystemConversion(value);
    EXPECT_EQ(Cp1250ToUtf8(byte), ReaderConversion(value)) << "byte " << value;
    EXPECT_EQ(system == kReplacement, IsUndefinedCp1250(value)) << "byte " << value;
    all += byte;
    expected += ReaderConversion(value);
  }
  // Whole texts: every byte in order, and backwards, in a fresh buffer and in place in a
  // buffer with room to spare.
  std::string reversed(all.rbegin(), all.rend());
  std::string expectedReversed;
  // Without the cast through unsigned char, a byte such as 0xB3 would be negative where char is
  // signed and become a huge value.
  for (char c : reversed) expectedReversed += ReaderConversion(static_cast<unsigned char>(c));
  EXPECT_EQ(Cp1250ToUtf8(all), expected);
  EXPECT_EQ(Cp1250ToUtf8(reversed), expectedReversed);
  std::string inPlace = all;
  // A Windows-1250 byte takes at most three bytes in UTF-8, as € does (E2 82 AC), so the text can
  // grow in this buffer without a new allocation.
  inPlace.reserve(3 * all.size());
  Cp1250ToUtf8InPlace(inPlace);
  EXPECT_EQ(inPlace, expected);
  std::string ascii = "12 0.5\r\n";
  Cp1250ToUtf8InPlace(ascii);
  EXPECT_EQ(ascii, "12 0.5\r\n");
  EXPECT_EQ(Cp1250ToUtf8(""), "");
}

TEST(Cp1250, UndefinedBytesAreWrittenBackAsTheSameBytes) {
  // The literal is split because a \x escape swallows every hexadecimal digit after it: "\x81B"
  // would be one escape, not a byte and a letter.
  const std::string file =
      "A\x81"
      "B\x83\x88"
      "C\x90\xB3\x98";
  const std::string utf8 = Cp1250ToUtf8(file);
  EXPECT_EQ(utf8, "A\u0081B\u0083\u0088C\u0090ł\u0098");
  std::string bytes;
  std::string badChar;
  ASSERT_TRUE(Utf8ToCp1250(utf8, bytes, badChar)) << badChar;
  EXPECT_EQ(bytes, file);
  // The replacement character itself has no byte.
  EXPECT_FALSE(Utf8ToCp1250("A" + kReplacement, bytes, badChar));
  EXPECT_EQ(badChar, kReplacement);
}

TEST(Cp1250, EncodingFailureNamesTheFirstOffendingCharacter) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string badChar;
  };
  // A valid character missing from the code page is given back itself, a malformed sequence as the
  // value of its first byte. The two tag characters alone in their cases are U+E0000 and U+E007F.
  // When a text has several faults, the earliest is named.
  const std::vector<Case> cases = {
      {"cyrillic", "Łódź ё ж", "ё"},
      {"cjk", "中", "中"},
      {"emoji", "ok 😀", "😀"},
      {"combining accent", "e\u0301", "\u0301"},
      {"invalid byte", "ł\xFF", "bajt 0xFF"},
      {"truncated sequence", "a\xC5", "bajt 0xC5"},
      {"surrogate", "a\xED\xA0\x80", "bajt 0xED"},
      {"overlong", "\xC0\xAF", "bajt 0xC0"},
      // Tag characters, which the converter would drop without a word.
      {"tag character",
       "ab\xF3\xA0\x80\x80"
       "c",
       "\xF3\xA0\x80\x80"},
      {"last tag character", "\xF3\xA0\x81\xBF", "\xF3\xA0\x81\xBF"},
      {"earlier fault first", "ё\xF3\xA0\x80\x81", "ё"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stale content shows whether a failure empties the output; a caller must not be left with
    // half a text.
    std::string bytes = "stale";
    std::string badChar;
    EXPECT_FALSE(Utf8ToCp1250(c.utf8, bytes, badChar));
    EXPECT_EQ(badChar, c.badChar);
    EXPECT_TRUE(bytes.empty());
  }
}

TEST(SplitLines, LineEnds) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // A line ends at LF, and one CR right before it belongs to the end: "a\r\r\n" keeps its first
  // CR. A final LF opens no further line, so "\n" is one empty line while an empty text has none.
  // The NUL case gives its lengths because a string made from the bare literal would stop at the
  // NUL.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"no line end", "abc", {"abc"}},
      {"lf at end", "abc\n", {"abc"}},
      {"crlf at end", "abc\r\n", {"abc"}},
      {"crlf lines", "a\r\nb\r\nc", {"a", "b", "c"}},
      {"mixed", "a\nb\r\nc\n", {"a", "b", "c"}},
      {"only lf", "\n", {""}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"leading empty lines", "\n\nx", {"", "", "x"}},
      {"lone cr is text", "a\rb\n", {"a\rb"}},
      {"cr before crlf", "a\r\r\n", {"a\r"}},
      {"cr at end of text", "a\r", {"a\r"}},
      {"nul kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

class TextFileTest : public ::testing::Test {
protected:
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }

  static std::string ReadBytes(const std::string& path) {
    // file_size throws when the file is missing and needs a regular file to measure; FIFOs are
    // read through test::ReadFifo instead.
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good());
  }

  // Names in the temporary folder, sorted; shows a temporary file left behind.
  std::vector<std::string> Entries() const {
    // Directory order is unspecified, hence the sort. Just this level is listed: what lies in
    // subfolders needs a look of its own.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir dir;
};

TEST_F(TextFileTest, ReadsCrLfAndLfLinesAndFinalLineWithoutEnd) {
  const std::string path = PathOf("dane.txt");
  // The line ends are CR LF, LF, CR LF and none, so the empty third line comes from a CR LF
  // directly after an LF.
  WriteBytes(path,
             "\xA3\xF3"
             "d\x9F\r\nZa\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\n\r\n\x80 12,5");
  std::vector<std::string> lines{"stale"};
  std::string error;
  ASSERT_TRUE(ReadTextLines(path, lines, error)) << error;
  EXPECT_EQ(lines, (std::vector<std::string>{"Łódź", "Zażółć gęślą jaźń", "", "€ 12,5"}));
  EXPECT_TRUE(error.empty());
}

TEST_F(TextFileTest, ReadsEmptyFileAsNoLines) {
  const std::string path = PathOf("pusty.txt");
  WriteBytes(path, "");
  std::vector<std::string> lines{"stale"};
  std::string error;
  ASSERT_TRUE(ReadTextLines(path, lines, error)) << error;
  EXPECT_TRUE(lines.empty());
}

TEST_F(TextFileTest, ReadFailuresExplainWhy) {
  fs::create_directory(dir / "folder");
  struct Case {
    std::string path;
    std::string error;
  };
  const std::vector<Case> cases = {
      {PathOf("brak.txt"),
       "Nie można otworzyć pliku „" + PathOf("brak.txt") + "”: plik nie istnieje."},
      {PathOf("folder"),
       "Nie można odczytać pliku „" + PathOf("folder") + "”: to jest folder, a nie plik."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> lines{"stale"};
    std::string error;
    EXPECT_FALSE(ReadTextLines(c.path, lines, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(lines.empty());
  }
}

TEST_F(TextFileTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  const std::string fifo = PathOf("x.tlv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string notRegular = "”: to nie jest zwykły plik.";
  {
    // A FIFO without a writer: the read must not wait for one.
    std::vector<std::string> lines;
    std::string error;
    // The read runs in another thread so that one stuck in opening the FIFO is noticed after ten
    // seconds instead of hanging the whole run.
    auto reading =
        std::async(std::launch::async, [&] { return ReadTextLines(fifo, lines, error); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "reading a FIFO waits for a writer";
      // Opening the write end frees a reader blocked in open, and closing it gives that reader the
      // end of the file. Without this, the get() below would wait for good.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets the read end
      if (writer >= 0) ::close(writer);
    }
    EXPECT_FALSE(reading.get());
    EXPECT_EQ(error, "Nie można odczytać pliku „" + fifo + notRegular);
  }
  std::vector<std::string> lines;
  std::string error;
  // This device never runs out of bytes and has no size to measure, so it has to be refused for
  // its kind.
  EXPECT_FALSE(ReadTextLines("/dev/zero", lines, error));
  EXPECT_EQ(error, "Nie można odczytać pliku „/dev/zero" + notRegular);

  // A sparse file one byte over the limit is refused before it is read; one at the limit is
  // read.
  const std::string big = PathOf("duzy.tlv");
  { std::ofstream(big, std::ios::binary) << ""; }
  fs::resize_file(big, kMaxTextFileBytes + 1);
  EXPECT_FALSE(ReadTextLines(big, lines, error));
  EXPECT_EQ(error, "Nie można odczytać pliku „" + big + "”: plik jest za duży (ponad 64 MB).");
  EXPECT_TRUE(lines.empty());
  fs::resize_file(big, kMaxTextFileBytes);
  EXPECT_TRUE(ReadTextLines(big, lines, error)) << error;
  // The resized file holds zero bytes and no LF, so its 64 MB make one line.
  EXPECT_EQ(lines.size(), 1u);
}

// Kills a child process that writes the target again and again, at random moments, with each
// signal in turn; after every kill the folder holds the target alone, old or new whole.
void InterruptWrites(
    const fs::path& folder,
    const std::function<bool(const std::string&, std::string_view, std::string&)>& write) {
  const std::string target = (folder / "cel.txt").string();
  // The sizes differ, 1 MiB and 8 MiB, so the length alone tells which content the target has, and
  // the larger one gives the signal more time to fall within a write.
  const std::string oldBytes(1 << 20, 'a');
  const std::string newBytes(8 << 20, 'b');
  std::string error;
  ASSERT_TRUE(write(target, oldBytes, error)) << error;
  std::mt19937 random(14);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (int round = 0; round < 12; ++round) {
      // Through this pipe the child says that it has started its loop, so the delay is not spent
      // on the fork.
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      // The child stays in its loop until the signal ends it. Were it to leave, it would run the
      // rest of the tests as a second process.
      if (child == 0) {
        ::close(ready[0]);
        std::string childError;
        bool told = false;
        for (;;) {
          if (!told) {
            told = ::write(ready[1], "x", 1) == 1;
          }
          write(target, newBytes, childError);
        }
      }
      ::close(ready[1]);
      char byte = 0;
      // The parent has closed its own write end, so a child that died early makes this read return
      // 0 instead of blocking.
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ::close(ready[0]);
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
      ::kill(child, signal);
      int status = 0;
      // The child has to be gone before the folder is listed, or its write might still be under
      // way.
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // Cleaning up must not swallow the signal or turn the death into an ordinary exit; the
      // parent still has to see the signal it sent.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
      ASSERT_EQ(names, std::vector<std::string>{"cel.txt"}) << "signal " << signal;
      const auto size = fs::file_size(target);
      // Either size is right: once one write has got through, the later rounds start from the new
      // content.
      EXPECT_TRUE(size == oldBytes.size() || size == newBytes.size());
    }
  }
}

TEST_F(TextFileTest, InterruptedWritesLeaveNoTemporaryFile) {
  InterruptWrites(dir.path(), WriteFileAtomically);
}

// A file with a name outlives its process, so this writer has to see that it is removed when a
// signal comes.
TEST_F(TextFileTest, InterruptedWritesThroughANamedTemporaryFileLeaveNoneEither) {
  InterruptWrites(dir.path(), WriteFileThroughNamedTemp);
}

TEST_F(TextFileTest, WritesCp1250WithCrLfAfterEveryLine) {
  const std::string path = PathOf("wynik.txt");
  std::string error;
  ASSERT_TRUE(WriteTextLines(path, {"Łódź", "", "€ 5 ł"}, error)) << error;
  EXPECT_EQ(ReadBytes(path),
            "\xA3\xF3"
            "d\x9F\r\n\r\n\x80 5 \xB3\r\n");

  // No lines give an empty file, not a lone CR LF, which would read back as one empty line.
  ASSERT_TRUE(WriteTextLines(path, {}, error)) << error;
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"wynik.txt"});
}

TEST_F(TextFileTest, RoundTripsPolishLettersAndEveryDefinedByte) {
  const std::string allChars = Cp1250ToUtf8(DefinedPrintableBytes());
  const std::vector<std::string> lines = {"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ", allChars, "", "  koniec  "};
  const std::string path = PathOf("wszystko.txt");
  std::string error;
  ASSERT_TRUE(WriteTextLines(path, lines, error)) << error;
  EXPECT_EQ(ReadBytes(path),
            "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\r\n" +
                DefinedPrintableBytes() + "\r\n\r\n  koniec  \r\n");
  std::vector<std::string> back;
  ASSERT_TRUE(ReadTextLines(path, back, error)) << error;
  EXPECT_EQ(back, lines);
}

TEST_F(TextFileTest, ReplacesExistingFileAndKeepsItsPermissions) {
  const std::string path = PathOf("dane.txt");
  // The old text is the longer one, so a write over it without truncation would leave a tail.
  WriteBytes(path, "stara treść, dłuższa niż nowa\r\n");
  // Mode 0640 is not what creating a file under the usual umask gives (0644), so it shows that the
  // mode is carried over to the new content.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(WriteTextLines(path, {"nowa"}, error)) << error;
  EXPECT_EQ(ReadBytes(path), "nowa\r\n");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), std::vector<std::string>{"dane.txt"});
}

TEST_F(TextFileTest, CharacterOutsideCp1250LeavesOldFileUntouched) {
  const std::string path = PathOf("dane.txt");
  const std::string notWritten = " Plik „" + path + "” nie został zapisany.";
  // The message quotes the first 60 characters and an ellipsis, so the character at fault, the
  // 71st, is named but does not appear in the quotation.
  const std::string longLine = std::string(70, 'x') + "中";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string error;
  };
  // Line numbers count from one and include empty lines. The position in an invalid line counts
  // characters, not bytes: in "ł\xFFx" the bad byte is the third byte but character 2, as ł takes
  // two.
  const std::vector<Case> cases = {
      {"cyrillic in line 3",
       {"a", "b", "Ulica Ёлкина 5"},
       "Znak „Ё” (U+0401) w wierszu 3 („Ulica Ёлкина 5”) nie występuje w kodowaniu Windows-1250." +
           notWritten},
      {"cjk in line 1",
       {"中", "ok"},
       "Znak „中” (U+4E2D) w wierszu 1 („中”) nie występuje w kodowaniu Windows-1250." +
           notWritten},
      {"emoji after empty lines",
       {"", "", "rura 😀"},
       "Znak „😀” (U+1F600) w wierszu 3 („rura 😀”) nie występuje w kodowaniu Windows-1250." +
           notWritten},
      {"long line is cut in the message",
       {longLine},
       "Znak „中” (U+4E2D) w wierszu 1 („" + std::string(60, 'x') +
           "…”) nie występuje w kodowaniu Windows-1250." + notWritten},
      {"invalid utf-8",
       {"ok", "ł\xFFx"},
       "Wiersz 2 zawiera bajt 0xFF, który nie jest poprawnym tekstem UTF-8 (znak nr 2 w wierszu)." +
           notWritten},
  };
  const std::string old = "stara tre\x9C\xE6\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, old);
    std::string error;
    EXPECT_FALSE(WriteTextLines(path, c.lines, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"dane.txt"});
  }
}

TEST_F(TextFileTest, CharacterOutsideCp1250CreatesNoFile) {
  std::string error;
  EXPECT_FALSE(WriteTextLines(PathOf("nowy.txt"), {"ё"}, error));
  EXPECT_FALSE(error.empty());
  // Nothing may be left, neither an empty target nor a temporary file.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(TextFileTest, WriteIntoMissingFolderFails) {
  const std::string path = PathOf("brak/plik.txt");
  std::string error;
  EXPECT_FALSE(WriteTextLines(path, {"a"}, error));
  EXPECT_EQ(error, "Nie można zapisać pliku „" + path + "”: folder „" + PathOf("brak") +
                       "” nie istnieje.");
  EXPECT_TRUE(Entries().empty());
  // Through a link, the folder missing is its target's, not the link's own.
  fs::create_symlink("brak/plik.txt", dir / "link.txt");
  EXPECT_FALSE(WriteTextLines(PathOf("link.txt"), {"a"}, error));
  EXPECT_EQ(error, "Nie można zapisać pliku „" + PathOf("link.txt") + "”: folder „" +
                       PathOf("brak") + "” nie istnieje.");
  EXPECT_EQ(Entries(), std::vector<std::string>{"link.txt"});
  // A folder that exists but makes no new files is not said to be missing.
  EXPECT_FALSE(WriteTextLines("/proc/telva-nowy.txt", {"a"}, error));
  EXPECT_EQ(error,
            "Nie można zapisać pliku „/proc/telva-nowy.txt”: w folderze „/proc” nie można "
            "utworzyć pliku.");
}

TEST_F(TextFileTest, FailedReplaceRemovesTemporaryFile) {
  // The temporary file is written fine; only the final rename fails.
  const std::string path = PathOf("cel");
  fs::create_directory(path);
  std::string error;
  EXPECT_FALSE(WriteTextLines(path, {"a"}, error));
  EXPECT_EQ(error, "Nie można zapisać pliku „" + path + "”: to jest folder, a nie plik.");
  EXPECT_EQ(Entries(), std::vector<std::string>{"cel"});
  // An empty folder shows that the new content was not put inside it either.
  EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(TextFileTest, SymbolicLinksHaveTheirTargetReplaced) {
  fs::create_directory(dir / "dane");
  const std::string target = PathOf("dane/siec.txt");
  WriteBytes(target, "stara\r\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // A relative link, a link to that link, and a link to a file not there yet.
  fs::create_symlink("dane/siec.txt", dir / "link.txt");
  fs::create_symlink("link.txt", dir / "link2.txt");
  fs::create_symlink("dane/nowy.txt", dir / "wiszacy.txt");
  std::string error;
  // Two relative links are followed, each from the folder it lies in: link2.txt to link.txt to
  // dane/siec.txt.
  ASSERT_TRUE(WriteTextLines(PathOf("link2.txt"), {"nowa"}, error)) << error;
  EXPECT_EQ(ReadBytes(target), "nowa\r\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(PathOf("wiszacy.txt"), "dowiązany", error)) << error;
  EXPECT_EQ(ReadBytes(PathOf("dane/nowy.txt")), "dowiązany");
  for (const char* link : {"link.txt", "link2.txt", "wiszacy.txt"})
    EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
  // A temporary file could be left beside the links or beside the target, so both folders are
  // listed.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dane", "link.txt", "link2.txt", "wiszacy.txt"}));
  std::vector<std::string> inFolder;
  for (const auto& entry : fs::directory_iterator(dir / "dane"))
    inFolder.push_back(entry.path().filename().string());
  std::sort(inFolder.begin(), inFolder.end());
  EXPECT_EQ(inFolder, (std::vector<std::string>{"nowy.txt", "siec.txt"}));
  // A loop of links is refused.
  fs::create_symlink("petla2", dir / "petla1");
  fs::create_symlink("petla1", dir / "petla2");
  EXPECT_FALSE(WriteFileAtomically(PathOf("petla1"), "x", error));
  EXPECT_EQ(error, "Nie można zapisać pliku „" + PathOf("petla1") +
                       "”: zbyt wiele dowiązań symbolicznych.");
  EXPECT_TRUE(fs::is_symlink(dir / "petla1"));
}

TEST_F(TextFileTest, FifosAndDevicesAreWrittenStraightInto) {
  const std::string fifo = PathOf("wyniki.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& write : {WriteFileAtomically, WriteFileThroughNamedTemp}) {
    const std::string bytes(200000, 'q');  // more than a pipe holds
    // The reader starts first: a FIFO opened for writing needs a reader, and 200000 bytes go
    // through only while someone empties the pipe.
    auto reading = test::ReadFifo(fifo);
    std::string error;
    EXPECT_TRUE(write(fifo, bytes, error)) << error;
    EXPECT_EQ(reading.get(), bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"wyniki.fifo"});
    // Replacing by rename would have put a regular file in the place of the FIFO.
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
  // Devices, also through a link.
  const std::string null = dir.Device("null", "/dev/null");
  const std::string full = dir.Device("full", "/dev/full");
  fs::create_symlink(null, dir / "nigdzie");
  std::string error;
  EXPECT_TRUE(WriteTextLines(PathOf("nigdzie"), {"a"}, error)) << error;
  EXPECT_TRUE(WriteTextLines(null, {"a"}, error)) << error;
  // /dev/full answers a write with the error of a full disk, which gives the message about missing
  // space.
  EXPECT_FALSE(WriteTextLines(full, {"a"}, error));
  EXPECT_EQ(error, "Nie można zapisać pliku „" + full + "”: brak miejsca na dysku.");
  for (const std::string& device : {null, full})
    EXPECT_TRUE(fs::is_character_file(device)) << device;
}

TEST_F(TextFileTest, AnOpenFileOfTheProcessIsWrittenAtItsOffset) {
  // As /dev/stdout redirected to a file: what the stream wrote before stays, the file is
  // the same file afterwards.
  const std::string path = PathOf("wyjscie.txt");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "przed\n", 6), 6);
  struct stat before {};
  ASSERT_EQ(::fstat(fd, &before), 0);
  std::string error;
  // On Linux, opening /proc/self/fd/N anew for a regular file gives an offset of its own that
  // starts at 0, and "przed" would be overwritten. The order expected below needs the descriptor's
  // own offset, which each write moves on.
  EXPECT_TRUE(WriteTextLines("/proc/self/fd/" + std::to_string(fd), {"pierwszy"}, error)) << error;
  EXPECT_TRUE(WriteFileAtomically("/dev/fd/" + std::to_string(fd), "drugi\n", error)) << error;
  ASSERT_EQ(::write(fd, "po\n", 3), 3);
  ::close(fd);
  EXPECT_EQ(ReadBytes(path), "przed\npierwszy\r\ndrugi\npo\n");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // The same inode means the file was written in place, not replaced by a rename.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Entries(), std::vector<std::string>{"wyjscie.txt"});

  // A pipe whose reader has gone: a message, and the process goes on.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const std::string pipeName = "/dev/fd/" + std::to_string(ends[1]);
  // Writing to a pipe without a reader raises SIGPIPE, which ends the process by default; here it
  // has to become an error message.
  EXPECT_FALSE(WriteFileAtomically(pipeName, "x", error));
  EXPECT_EQ(error, "Nie można zapisać pliku „" + pipeName +
                       "”: nikt już nie odczytuje zapisywanych danych.");
  ::close(ends[1]);
}

TEST_F(TextFileTest, ReadOnlyFileIsRefused) {
  const std::string path = PathOf("chroniony.txt");
  WriteBytes(path, "stara\r\n");
  // A rename needs write permission on the folder, not on the file, so the replacement itself
  // would go through; a read-only file has to be refused by a check of its own.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  fs::create_symlink("chroniony.txt", dir / "link.txt");
  for (const std::string& name : {path, PathOf("link.txt")}) {
    for (const auto& write : {WriteFileAtomically, WriteFileThroughNamedTemp}) {
      std::string error;
      EXPECT_FALSE(write(name, "nowa", error));
      // The message gives the name the caller used, so for the link it is the link's and not the
      // target's.
      EXPECT_EQ(error, "Nie można zapisać pliku „" + name + "”: plik jest tylko do odczytu.");
    }
  }
  EXPECT_EQ(ReadBytes(path), "stara\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"chroniony.txt", "link.txt"}));
}

TEST_F(TextFileTest, EveryNameOfAFileGivesOneIdentity) {
  fs::create_directory(dir / "pod");
  const std::string file = PathOf("a.txt");
  WriteBytes(file, "a");
  fs::create_symlink("a.txt", dir / "link.txt");
  const std::string identity = ReplacedFileIdentity(file);
  // An empty string stands for no identity; two of them would compare equal and make the checks
  // below pass for nothing.
  ASSERT_FALSE(identity.empty());
  for (const std::string& name : {PathOf("./a.txt"), PathOf("pod/../a.txt"), PathOf("link.txt")})
    EXPECT_EQ(ReplacedFileIdentity(name), identity) << name;
  // Both functions give the same identity for one file, so an input can be recognised when it is
  // about to be replaced as an output.
  EXPECT_EQ(InputFileIdentity(PathOf("link.txt")), identity);
  EXPECT_NE(ReplacedFileIdentity(PathOf("b.txt")), identity);
  // A file not there yet, and a dangling link to it.
  fs::create_symlink("pod/nowy.txt", dir / "wiszacy.txt");
  // A file not there has no inode to compare, yet its spellings have to agree before it is
  // created.
  const std::string future = ReplacedFileIdentity(PathOf("pod/nowy.txt"));
  EXPECT_EQ(ReplacedFileIdentity(PathOf("./pod//nowy.txt")), future);
  EXPECT_EQ(ReplacedFileIdentity(PathOf("wiszacy.txt")), future);
  EXPECT_NE(future, ReplacedFileIdentity(PathOf("pod/inny.txt")));
  // Streams are not replaced; an input must be an existing regular file.
  EXPECT_EQ(ReplacedFileIdentity("/dev/null"), "");
  EXPECT_EQ(InputFileIdentity(PathOf("brak.txt")), "");
  EXPECT_EQ(InputFileIdentity(PathOf("pod")), "");
}

}  // namespace
}  // namespace telva

#include "files/TextFile.h"

#include "model/Utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telva {

std::string Quoted(std::string_view text) { return "„" + std::string(text) + "”"; }

std::size_t LinesBeforeTrailingBlanks(const std::vector<std::string>& lines) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::size_t end = lines.size();
  while (end > 0 && std::all_of(lines[end - 1].begin(), lines[end - 1].end(), blank)) --end;
  return end;
}

namespace {

constexpr const char* kCp1250 = "WINDOWS-1250";
constexpr const char* kUtf8 = "UTF-8";
constexpr std::size_t kQuotedChars = 60;  // longest line excerpt quoted in a message

// Characters of the Windows-1250 bytes 0x80..0xFF, as the system's converter gives them; the
// five bytes the code page leaves undefined read as the control characters of the same
// codes (U+0081, ...), as Windows reads them, so that they are written back as they were.
constexpr char16_t kCp1250Upper[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

struct Utf8Sequence {
  std::uint8_t length = 0;
  char bytes[3] = {};
};

constexpr Utf8Sequence EncodeUtf8(char16_t c) {
  Utf8Sequence s;
  if (c < 0x80) {
    s.length = 1;
    s.bytes[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    s.length = 2;
    s.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    s.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s.length = 3;
    s.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    s.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The UTF-8 form of every byte.
constexpr std::array<Utf8Sequence, 256> MakeCp1250Utf8() {
  std::array<Utf8Sequence, 256> table{};
  for (std::size_t b = 0; b < 256; ++b)
    table[b] = EncodeUtf8(b < 0x80 ? static_cast<char16_t>(b) : kCp1250Upper[b - 0x80]);
  return table;
}
constexpr std::array<Utf8Sequence, 256> kCp1250Utf8 = MakeCp1250Utf8();

// Bytes the UTF-8 form of the text takes: runs of 32 ASCII bytes are checked at once.
std::size_t Utf8SizeOfCp1250(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::size_t kRun = 32;
  std::size_t size = text.size();
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= kRun) {
      std::uint64_t words[kRun / 8];
      std::memcpy(words, text.data() + i, kRun);
      if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0) {
        i += kRun;
        continue;
      }
    }
    size += kCp1250Utf8[static_cast<unsigned char>(text[i])].length - 1U;
    ++i;
  }
  return size;
}

class IconvHandle {
public:
  IconvHandle(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}
  ~IconvHandle() {
    if (IsOpen()) ::iconv_close(m_cd);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool IsOpen() const { return m_cd != Invalid(); }

  // One iconv() call over the remaining input; false with errno set when it stopped early.
  bool Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    char* inPtr = const_cast<char*>(in);  // iconv does not write to its input
    std::size_t result = ::iconv(m_cd, &inPtr, &inLeft, &out, &outLeft);
    in = inPtr;
    return result != static_cast<std::size_t>(-1);
  }

private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

  iconv_t m_cd;
};

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return m_fd; }
  // Closes now and reports the result: a failed close can mean lost written data.
  bool Close() {
    int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

private:
  int m_fd;
};

// Removes the temporary file unless it has been renamed into place.
class TempFileGuard {
public:
  explicit TempFileGuard(std::string path) : m_path(std::move(path)) {}
  ~TempFileGuard() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  void Release() { m_path.clear(); }

private:
  std::string m_path;
};

// Holds back SIGINT, SIGTERM and SIGHUP while a temporary file has a name: a signal that
// arrives meanwhile takes effect when the object goes, after the file was renamed into place
// or removed. Declared before the TempFileGuard, so that the guard has run by then.
class DeferredSignals {
public:
  DeferredSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    m_blocked = ::pthread_sigmask(SIG_BLOCK, &set, &m_previous) == 0;
  }
  ~DeferredSignals() {
    if (m_blocked) ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;

private:
  sigset_t m_previous{};
  bool m_blocked = false;
};

enum class EncodeResult { Ok, NoConverter, Unmappable, InvalidUtf8 };

struct EncodeFailure {
  std::size_t offset = 0;  // byte offset of the offending sequence in the input
  std::size_t length = 0;  // its length in bytes (1 for invalid UTF-8)
};

// Length of the well-formed UTF-8 sequence (RFC 3629: no overlongs, no surrogates, at most
// U+10FFFF) at the start of text, 0 when there is none; its code point goes to codePoint.
std::size_t Utf8SequenceLength(std::string_view text, char32_t& codePoint) {
  if (text.empty()) return 0;
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80U) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2U && lead <= 0xDFU) {
    length = 2;
    codePoint = lead & 0x1FU;
    minimum = 0x80;
  } else if (lead >= 0xE0U && lead <= 0xEFU) {
    length = 3;
    codePoint = lead & 0x0FU;
    minimum = 0x800;
  } else if (lead >= 0xF0U && lead <= 0xF4U) {
    length = 4;
    codePoint = lead & 0x07U;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0U) != 0x80U) return 0;
    codePoint = (codePoint << 6) | (next & 0x3FU);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

// Upper-case hex of value, zero-padded to at least minDigits.
std::string Hex(std::uint32_t value, std::size_t minDigits) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string digits(buffer, end);
  for (char& c : digits) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return digits;
}

// The byte an undefined Windows-1250 code was read as (U+0081 for 0x81, ...); 0 for any
// other character.
char UndefinedCp1250Byte(char32_t codePoint) {
  switch (codePoint) {
    case 0x81:
    case 0x83:
    case 0x88:
    case 0x90:
    case 0x98: return static_cast<char>(codePoint);
    default: return 0;
  }
}

// The first Unicode tag character (U+E0000..U+E007F, F3 A0 80..81 xx in UTF-8) of the text:
// the converter skips them without an error, which would lose them silently.
std::size_t FirstTagCharacter(std::string_view utf8) {
  for (std::size_t i = utf8.find('\xF3'); i != std::string_view::npos && i + 3 < utf8.size();
       i = utf8.find('\xF3', i + 1)) {
    if (utf8[i + 1] == '\xA0' && (utf8[i + 2] == '\x80' || utf8[i + 2] == '\x81')) return i;
  }
  return std::string_view::npos;
}

EncodeResult EncodeCp1250(std::string_view utf8, std::string& bytes, EncodeFailure& failure) {
  bytes.clear();
  if (const std::size_t tag = FirstTagCharacter(utf8); tag != std::string_view::npos) {
    // A fault before it is named first.
    const EncodeResult before = EncodeCp1250(utf8.substr(0, tag), bytes, failure);
    bytes.clear();
    if (before != EncodeResult::Ok) return before;
    failure.offset = tag;
    failure.length = 4;
    return EncodeResult::Unmappable;
  }
  IconvHandle cd(kCp1250, kUtf8);
  if (!cd.IsOpen()) return EncodeResult::NoConverter;
  // Every character takes at least as many bytes in UTF-8 as in Windows-1250.
  bytes.resize(utf8.size());
  const char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  char* out = bytes.data();
  std::size_t outLeft = bytes.size();
  for (;;) {
    if (inLeft == 0 || cd.Convert(in, inLeft, out, outLeft)) {
      bytes.resize(static_cast<std::size_t>(out - bytes.data()));
      return EncodeResult::Ok;
    }
    const int err = errno;
    failure.offset = static_cast<std::size_t>(in - utf8.data());
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceLength(utf8.substr(failure.offset), codePoint);
    // The converter knows no character for the undefined bytes: they go back as themselves.
    const char undefined = err == EILSEQ && length > 0 ? UndefinedCp1250Byte(codePoint) : 0;
    if (undefined != 0 && outLeft > 0) {
      *out++ = undefined;
      --outLeft;
      in += length;
      inLeft -= length;
      continue;
    }
    bytes.clear();
    if (err == EILSEQ && length > 0) {
      failure.length = length;
      return EncodeResult::Unmappable;
    }
    failure.length = 1;
    return EncodeResult::InvalidUtf8;
  }
}

std::string Excerpt(std::string_view line) {
  std::string_view prefix = Utf8Prefix(line, kQuotedChars);
  std::string excerpt(prefix);
  if (prefix.size() < line.size()) excerpt += "…";
  return excerpt;
}

// Polish description of a system error, for the part of a message after the colon.
std::string Reason(int err) {
  switch (err) {
    case ENOENT: return "plik nie istnieje";
    case EACCES:
    case EPERM: return "brak uprawnień dostępu";
    case EISDIR: return "to jest folder, a nie plik";
    case ENOTDIR: return "część ścieżki nie jest folderem";
    case ENOSPC:
    case EDQUOT: return "brak miejsca na dysku";
    case EROFS: return "dysk jest tylko do odczytu";
    case ENAMETOOLONG: return "nazwa pliku jest za długa";
    case EIO: return "błąd odczytu lub zapisu dysku";
    case EPIPE: return "nikt już nie odczytuje zapisywanych danych";
    default: return "błąd systemu: " + std::error_code(err, std::generic_category()).message();
  }
}

std::string ReadFailure(const std::string& path, int err) {
  return "Nie można odczytać pliku " + Quoted(path) + ": " + Reason(err) + ".";
}

std::string WriteFailure(const std::string& path, const std::string& reason) {
  return "Nie można zapisać pliku " + Quoted(path) + ": " + reason + ".";
}

std::string NotWritten(const std::string& path) {
  return " Plik " + Quoted(path) + " nie został zapisany.";
}

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// Two names of one existing file give the same text.
std::string FileIdentity(const struct stat& info) {
  return "plik:" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// Tries names path + "." + 6 random characters until `make` (which must fail with EEXIST for
// an existing name) succeeds or fails otherwise; returns its result.
template <typename Make>
int WithTempName(const std::string& path, std::string& tempPath, Make make) {
  static constexpr std::string_view kNameChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kNameChars.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".";
    for (int i = 0; i < 6; ++i) tempPath += kNameChars[pick(device)];
    const int result = make(tempPath);
    if (result >= 0 || errno != EEXIST) return result;
  }
  errno = EEXIST;
  return -1;
}

// Creates a new, empty file named path + "." + 6 random characters (O_EXCL, so never an existing
// file or link). Mode 0666 lets the umask decide, as for any new file of the user.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
  return WithTempName(path, tempPath, [](const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  });
}

// Gives the unnamed file `fd` a temporary name beside the target.
bool NameUnnamedFile(int fd, const std::string& path, std::string& tempPath) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return WithTempName(path, tempPath, [fd, &self](const std::string& name) {
           // AT_EMPTY_PATH needs a capability; the /proc link works for everyone.
           if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
           if (errno == EEXIST) return -1;
           return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
         }) == 0;
}

// `path` as given, `file` the name it leads to through links: the folder missing is the latter's.
std::string CreateFailure(const std::string& path, const std::string& file, int err) {
  if (err == ENOENT) {
    // A folder that is there but takes no new files (as /proc) says so too.
    const std::string folder = FolderOf(file);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      return WriteFailure(path, "w folderze " + Quoted(folder) + " nie można utworzyć pliku");
    return WriteFailure(path, "folder " + Quoted(folder) + " nie istnieje");
  }
  return WriteFailure(path, Reason(err));
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable. Best effort: the new file is already in place.
void SyncFolder(const std::string& path) {
  int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string SystemErrorReason(int err) { return Reason(err); }

std::string Cp1250ToUtf8(std::string_view bytes) {
  std::string text(bytes);
  Cp1250ToUtf8InPlace(text);
  return text;
}

void Cp1250ToUtf8InPlace(std::string& text) {
  const std::size_t size = Utf8SizeOfCp1250(text);
  if (size == text.size()) return;  // ASCII alone: already UTF-8
  if (size > text.capacity()) {
    // Into a buffer of exactly the size needed: growing the text would double its room.
    std::string utf8;
    utf8.reserve(size);
    utf8.resize(size);
    char* out = utf8.data();
    for (char c : text) {
      const Utf8Sequence& sequence = kCp1250Utf8[static_cast<unsigned char>(c)];
      for (std::size_t i = 0; i < sequence.length; ++i) *out++ = sequence.bytes[i];
    }
    text = std::move(utf8);
    return;
  }
  // Backwards, so that no byte is overwritten before it is read: the UTF-8 form of the first
  // i bytes is never shorter than i bytes.
  std::size_t in = text.size();
  text.resize(size);
  char* data = text.data();
  std::size_t out = size;
  while (in > 0) {
    const Utf8Sequence& sequence = kCp1250Utf8[static_cast<unsigned char>(data[--in])];
    out -= sequence.length;
    for (std::size_t i = 0; i < sequence.length; ++i) data[out + i] = sequence.bytes[i];
  }
}

bool Utf8ToCp1250(std::string_view utf8, std::string& bytes, std::string& badChar) {
  badChar.clear();
  EncodeFailure failure;
  switch (EncodeCp1250(utf8, bytes, failure)) {
    case EncodeResult::Ok: return true;
    case EncodeResult::NoConverter: return false;
    case EncodeResult::Unmappable:
      badChar = utf8.substr(failure.offset, failure.length);
      return false;
    case EncodeResult::InvalidUtf8:
      badChar = "bajt 0x" + Hex(static_cast<unsigned char>(utf8[failure.offset]), 2);
      return false;
  }
  return false;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    std::size_t lineEnd = (end > start && text[end - 1] == '\r') ? end - 1 : end;
    lines.emplace_back(text.substr(start, lineEnd - start));
    start = end + 1;
  }
  return lines;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  error.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) {
    error = "Nie można otworzyć pliku " + Quoted(path) + ": " + Reason(errno) + ".";
    return false;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    error = ReadFailure(path, errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = ReadFailure(path, EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "Nie można odczytać pliku " + Quoted(path) + ": to nie jest zwykły plik.";
    return false;
  }
  const std::string tooLarge = "Nie można odczytać pliku " + Quoted(path) +
                               ": plik jest za duży (ponad " +
                               std::to_string(kMaxTextFileBytes >> 20) + " MB).";
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxTextFileBytes) {
    error = tooLarge;
    return false;
  }
  std::size_t capacity = 1 << 16;
  if (info.st_size > 0) capacity = static_cast<std::size_t>(info.st_size) + 1;  // one pass
  std::string bytes(capacity, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      // A file that grows while it is read (or a system file of size 0) stays bounded too.
      if (used > kMaxTextFileBytes) {
        error = tooLarge;
        return false;
      }
      bytes.resize(bytes.size() * 2);
    }
    ssize_t count = ::read(file.Get(), bytes.data() + used, bytes.size() - used);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = ReadFailure(path, errno);
      return false;
    }
    if (count == 0) break;
    used += static_cast<std::size_t>(count);
  }
  bytes.resize(used);
  Cp1250ToUtf8InPlace(bytes);
  text = std::move(bytes);
  return true;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  std::string text;
  if (!ReadTextFile(path, text, error)) return false;
  lines = SplitLines(text);
  return true;
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string& error) {
  error.clear();
  if (path.empty()) {
    error = "Nie podano nazwy pliku do zapisania.";
    return false;
  }

  std::string utf8;
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 2;
  utf8.reserve(total);
  for (const std::string& line : lines) {
    utf8 += line;
    utf8 += "\r\n";
  }
  std::string bytes;
  EncodeFailure failure;
  EncodeResult result = EncodeCp1250(utf8, bytes, failure);
  if (result == EncodeResult::NoConverter) {
    error = WriteFailure(path, "system nie obsługuje kodowania Windows-1250");
    return false;
  }
  if (result != EncodeResult::Ok) {
    // Find the line holding the offending bytes; line ends themselves always convert.
    std::size_t lineIndex = 0;
    std::size_t lineStart = 0;
    while (lineIndex + 1 < lines.size() &&
           failure.offset >= lineStart + lines[lineIndex].size() + 2) {
      lineStart += lines[lineIndex].size() + 2;
      ++lineIndex;
    }
    std::string_view line = lines[lineIndex];
    std::string lineNumber = std::to_string(lineIndex + 1);
    std::string_view before = line.substr(0, std::min(failure.offset - lineStart, line.size()));
    if (result == EncodeResult::Unmappable) {
      std::string_view character = std::string_view(utf8).substr(failure.offset, failure.length);
      char32_t codePoint = 0;
      Utf8SequenceLength(character, codePoint);
      error = "Znak " + Quoted(character) + " (U+" + Hex(static_cast<std::uint32_t>(codePoint), 4) +
              ") w wierszu " + lineNumber + " (" + Quoted(Excerpt(line)) +
              ") nie występuje w kodowaniu Windows-1250." + NotWritten(path);
    } else {
      auto byte = static_cast<unsigned char>(utf8[failure.offset]);
      error = "Wiersz " + lineNumber + " zawiera bajt 0x" + Hex(byte, 2) +
              ", który nie jest poprawnym tekstem UTF-8 (znak nr " +
              std::to_string(Utf8Length(before) + 1) + " w wierszu)." + NotWritten(path);
    }
    return false;
  }

  return WriteFileAtomically(path, bytes, error);
}

namespace {

// The bytes written and flushed to `fd`, with the mode of the file it replaces.
bool FillTemp(int fd, std::string_view bytes, const struct stat* replaced) {
  return (replaced == nullptr || ::fchmod(fd, replaced->st_mode & 07777) == 0) &&
         WriteAll(fd, bytes) && ::fsync(fd) == 0;
}

// Where the bytes of a write go.
struct WriteTarget {
  enum class Kind {
    Replace,     // a regular file (or none yet), replaced through a temporary file beside it
    Stream,      // a FIFO or a device, opened and written into
    Descriptor,  // an open file of this process (/dev/stdout, /dev/fd/N): written at its offset
  };
  Kind kind = Kind::Replace;
  std::string path;     // Replace: the file itself, links resolved; Stream: the path to open
  int descriptor = -1;  // Descriptor
};

// The descriptor N when `path` is a name the system gives an open file of this process
// (/proc/self/fd/N, /proc/<own pid>/fd/N, /dev/fd/N, ...), else -1.
int OwnDescriptorNamed(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  if (name.empty() || name.size() > 9 ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  char folder[PATH_MAX];
  if (::realpath(FolderOf(path).c_str(), folder) == nullptr) return -1;
  const std::string own = "/proc/" + std::to_string(::getpid());
  const std::string real = folder;
  const bool process = real == own + "/fd";
  const bool thread = real.starts_with(own + "/task/") && real.ends_with("/fd");
  return process || thread ? std::stoi(name) : -1;
}

// Follows `path` to what a write must change. A symbolic link is followed to its target (a
// dangling one to the file it names); FIFOs and devices, also behind links, are streams; an
// open file of this process is written through its descriptor, which also needs no reader to
// come for a pipe.
bool FindWriteTarget(const std::string& path, WriteTarget& target, std::string& error) {
  constexpr int kMaxLinks = 40;  // as the system follows at most
  std::string current = path;
  for (int hop = 0;; ++hop) {
    struct stat link {};
    if (::lstat(current.c_str(), &link) != 0) break;
    if (!S_ISLNK(link.st_mode)) {
      const bool file = S_ISREG(link.st_mode) || S_ISDIR(link.st_mode);
      target.kind = file ? WriteTarget::Kind::Replace : WriteTarget::Kind::Stream;
      target.path = current;
      return true;
    }
    if (const int fd = OwnDescriptorNamed(current); fd >= 0) {
      target.kind = WriteTarget::Kind::Descriptor;
      target.descriptor = fd;
      return true;
    }
    std::string next(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t size = ::readlink(current.c_str(), next.data(), next.size());
    if (size < 0 || static_cast<std::size_t>(size) >= next.size()) {
      error = WriteFailure(path, Reason(size < 0 ? errno : ENAMETOOLONG));
      return false;
    }
    next.resize(static_cast<std::size_t>(size));
    current =
        next.starts_with('/') ? next : (std::filesystem::path(FolderOf(current)) / next).string();
    if (hop == kMaxLinks) {
      error = WriteFailure(path, "zbyt wiele dowiązań symbolicznych");
      return false;
    }
  }
  // Nothing of that name (yet), or a link no name leads on from (a pipe of another process
  // under /proc), which the system still opens.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    target.kind = WriteTarget::Kind::Stream;
    target.path = path;
    return true;
  }
  target.kind = WriteTarget::Kind::Replace;
  target.path = current;
  return true;
}

// Holds back SIGPIPE while a stream is written: a reader that went away makes the write fail
// with EPIPE instead of ending the process. A SIGPIPE the write raised is taken off again.
class QuietBrokenPipe {
public:
  QuietBrokenPipe() {
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    m_blocked = ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous) == 0;
  }
  ~QuietBrokenPipe() {
    if (!m_blocked) return;
    sigset_t pending;
    sigpending(&pending);
    if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      ::sigtimedwait(&m_pipe, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }
  QuietBrokenPipe(const QuietBrokenPipe&) = delete;
  QuietBrokenPipe& operator=(const QuietBrokenPipe&) = delete;

private:
  sigset_t m_pipe{};
  sigset_t m_previous{};
  bool m_wasPending = false;
  bool m_blocked = false;
};

// The bytes written straight into a FIFO, a device or an open descriptor: no temporary
// file, nothing renamed.
bool WriteIntoStream(const std::string& path, const WriteTarget& target, std::string_view bytes,
                     std::string& error) {
  // What the process's own streams hold goes first: the stream may be its standard output.
  std::fflush(nullptr);
  const QuietBrokenPipe quiet;
  if (target.kind == WriteTarget::Kind::Descriptor) {
    if (!WriteAll(target.descriptor, bytes)) {
      error = WriteFailure(path, Reason(errno));
      return false;
    }
    return true;
  }
  FileDescriptor stream(::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (stream.Get() < 0) {
    error = WriteFailure(path, Reason(errno));
    return false;
  }
  if (!WriteAll(stream.Get(), bytes) || !stream.Close()) {
    error = WriteFailure(path, Reason(errno));
    return false;
  }
  return true;
}

// A regular file that may not be written is not replaced either: neither by its permissions
// for this process nor, for one who may write anything, when it grants writing to no one.
bool MayReplace(const std::string& path, const std::string& file, const struct stat& info,
                std::string& error) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
      ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    error = WriteFailure(path, "plik jest tylko do odczytu");
    return false;
  }
  return true;
}

// `file` (links resolved) replaced through a temporary file named from its creation; messages
// name `path` as given.
bool ReplaceThroughNamedTemp(const std::string& path, const std::string& file,
                             std::string_view bytes, std::string& error) {
  struct stat target {};
  const bool keepMode = ::stat(file.c_str(), &target) == 0 && S_ISREG(target.st_mode);
  if (keepMode && !MayReplace(path, file, target, error)) return false;

  const DeferredSignals deferred;
  std::string tempPath;
  FileDescriptor temp(CreateTempBeside(file, tempPath));
  if (temp.Get() < 0) {
    error = CreateFailure(path, file, errno);
    return false;
  }
  TempFileGuard guard(tempPath);
  if (!FillTemp(temp.Get(), bytes, keepMode ? &target : nullptr) || !temp.Close() ||
      ::rename(tempPath.c_str(), file.c_str()) != 0) {
    error = WriteFailure(path, Reason(errno));
    return false;
  }
  guard.Release();
  SyncFolder(file);
  return true;
}

// The same through an unnamed temporary file, where the file system has them.
bool ReplaceAtomically(const std::string& path, const std::string& file, std::string_view bytes,
                       std::string& error) {
  struct stat target {};
  const bool keepMode = ::stat(file.c_str(), &target) == 0 && S_ISREG(target.st_mode);
  if (keepMode && !MayReplace(path, file, target, error)) return false;

  // An unnamed file in the target's folder leaves nothing behind whenever the process ends
  // before it is named; it gets a name only for the instant before the rename.
  FileDescriptor temp(::open(FolderOf(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (temp.Get() < 0) {
    const int err = errno;
    // File systems without unnamed files (and old kernels) take a named temporary file.
    if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL)
      return ReplaceThroughNamedTemp(path, file, bytes, error);
    error = CreateFailure(path, file, err);
    return false;
  }
  if (!FillTemp(temp.Get(), bytes, keepMode ? &target : nullptr)) {
    error = WriteFailure(path, Reason(errno));
    return false;
  }
  const DeferredSignals deferred;
  std::string tempPath;
  if (!NameUnnamedFile(temp.Get(), file, tempPath)) {
    // No way to name it here (e.g. /proc missing): write again through a named file.
    temp.Close();
    return ReplaceThroughNamedTemp(path, file, bytes, error);
  }
  TempFileGuard guard(tempPath);
  if (!temp.Close() || ::rename(tempPath.c_str(), file.c_str()) != 0) {
    error = WriteFailure(path, Reason(errno));
    return false;
  }
  guard.Release();
  SyncFolder(file);
  return true;
}

using Replace = bool (*)(const std::string&, const std::string&, std::string_view, std::string&);

bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error,
                 Replace replace) {
  error.clear();
  if (path.empty()) {
    error = "Nie podano nazwy pliku do zapisania.";
    return false;
  }
  WriteTarget target;
  if (!FindWriteTarget(path, target, error)) return false;
  if (target.kind != WriteTarget::Kind::Replace) return WriteIntoStream(path, target, bytes, error);
  return replace(path, target.path, bytes, error);
}

}  // namespace

bool WriteFileThroughNamedTemp(const std::string& path, std::string_view bytes,
                               std::string& error) {
  return WriteOutput(path, bytes, error, ReplaceThroughNamedTemp);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  return WriteOutput(path, bytes, error, ReplaceAtomically);
}

std::string ReplacedFileIdentity(const std::string& path) {
  WriteTarget target;
  std::string error;
  if (path.empty() || !FindWriteTarget(path, target, error)) return {};
  if (target.kind != WriteTarget::Kind::Replace) return {};
  struct stat info {};
  if (::stat(target.path.c_str(), &info) == 0) return FileIdentity(info);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(FolderOf(target.path), ec);
  const std::string name = std::filesystem::path(target.path).filename().string();
  return "nowy:" + (ec ? FolderOf(target.path) : folder.string()) + "/" + name;
}

std::string InputFileIdentity(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return FileIdentity(info);
}

}  // namespace telva

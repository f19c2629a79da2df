/*
 * Runs solve.mjs on a network file through the shell and turns the JSON it prints into an
 * EpanetSolution. The output is collected whole, parsed by a small recursive-descent reader into a
 * tree of Values, then copied field by field into plain nodes and links, so nothing of the tree
 * outlives the call. A step that fails returns early with the error set and solved still false;
 * solved becomes true only after the last copy.
 */
#include "tests/support/EpanetEngine.h"

#include "model/NumberText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <variant>

namespace telva::test {

namespace {

// Just enough JSON for what solve.mjs prints: objects, arrays, strings, numbers.
struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;
// Objects and arrays are held by shared_ptr because their types contain Value itself, which is
// still incomplete here. The As functions return a borrowed pointer, null for a value of another
// kind; it must not be used once the tree is gone.
struct Value {
  std::variant<std::monostate, double, std::string, std::shared_ptr<Object>, std::shared_ptr<Array>>
      v;
  const Object* AsObject() const {
    auto* p = std::get_if<std::shared_ptr<Object>>(&v);
    return p ? p->get() : nullptr;
  }
  const Array* AsArray() const {
    auto* p = std::get_if<std::shared_ptr<Array>>(&v);
    return p ? p->get() : nullptr;
  }
};

// Each parse function starts at m_at and leaves it just past what it read. After a false return
// the position and the output are only partly advanced, so the caller must drop both. The text is
// kept by reference and must outlive the parser.
class Parser {
public:
  explicit Parser(const std::string& text) : m_text(text) {}
  bool Parse(Value& out) {
    if (!ParseValue(out)) return false;
    Skip();
    // Text left after the first value fails the parse, so stray output behind the JSON is not
    // ignored; a final newline is already skipped.
    return m_at == m_text.size();
  }

private:
  void Skip() {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
  }
  bool ParseValue(Value& out) {
    Skip();
    if (m_at >= m_text.size()) return false;
    const char c = m_text[m_at];
    if (c == '{') {
      auto object = std::make_shared<Object>();
      ++m_at;
      Skip();
      if (m_at < m_text.size() && m_text[m_at] == '}') {
        ++m_at;
      } else {
        for (;;) {
          std::string key;
          Skip();
          if (!ParseString(key)) return false;
          Skip();
          if (m_at >= m_text.size() || m_text[m_at++] != ':') return false;
          // Parsed in place in the map, so a key given twice keeps its last value.
          if (!ParseValue((*object)[key])) return false;
          Skip();
          if (m_at >= m_text.size()) return false;
          if (m_text[m_at] == ',') {
            ++m_at;
            continue;
          }
          if (m_text[m_at++] != '}') return false;
          break;
        }
      }
      out.v = object;
      return true;
    }
    if (c == '[') {
      auto array = std::make_shared<Array>();
      ++m_at;
      Skip();
      if (m_at < m_text.size() && m_text[m_at] == ']') {
        ++m_at;
      } else {
        for (;;) {
          array->emplace_back();
          if (!ParseValue(array->back())) return false;
          Skip();
          if (m_at >= m_text.size()) return false;
          if (m_text[m_at] == ',') {
            ++m_at;
            continue;
          }
          if (m_text[m_at++] != ']') return false;
          break;
        }
      }
      out.v = array;
      return true;
    }
    if (c == '"') {
      std::string s;
      if (!ParseString(s)) return false;
      out.v = s;
      return true;
    }
    // Literals become numbers, true 1.0 and the other two 0.0, so a null field reads as 0 in
    // Number.
    for (const char* word : {"true", "false", "null"}) {
      const std::string w = word;
      if (m_text.compare(m_at, w.size(), w) == 0) {
        m_at += w.size();
        out.v = w == "true" ? 1.0 : 0.0;
        return true;
      }
    }
    std::size_t end = m_at;
    while (end < m_text.size() &&
           std::string_view("+-0123456789.eE").find(m_text[end]) != std::string_view::npos)
      ++end;
    double d = 0.0;
    if (!StrToReal(m_text.substr(m_at, end - m_at), d)) return false;
    m_at = end;
    out.v = d;
    return true;
  }
  bool ParseString(std::string& out) {
    if (m_at >= m_text.size() || m_text[m_at] != '"') return false;
    ++m_at;
    while (m_at < m_text.size() && m_text[m_at] != '"') {
      char c = m_text[m_at++];
      if (c == '\\' && m_at < m_text.size()) {
        // Taking the escaped character here keeps an escaped quote from ending the loop; a
        // character without a case below stands for itself.
        c = m_text[m_at++];
        if (c == 'n') c = '\n';
        if (c == 't') c = '\t';
        if (c == 'u') {  // ids are ASCII or UTF-8 as they are; keep an escape as '?'
          m_at += 4;
          c = '?';
        }
      }
      out += c;
    }
    if (m_at >= m_text.size()) return false;
    ++m_at;
    return true;
  }

  const std::string& m_text;
  std::size_t m_at = 0;
};

// An absent key or a value of another kind gives 0, which the caller cannot tell from a true 0.
double Number(const Object& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return 0.0;
  const double* d = std::get_if<double>(&it->second.v);
  return d ? *d : 0.0;
}

std::string Text(const Object& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return {};
  const std::string* s = std::get_if<std::string>(&it->second.v);
  return s ? *s : std::string();
}

// Makes the path one shell word. A quote inside closes the string, adds an escaped quote and opens
// it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& path) {
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// Linear search for the first match, null when there is none. The pointer goes into nodes and is
// valid only while that vector is unchanged.
const EpanetNode* EpanetSolution::Node(const std::string& id) const {
  for (const EpanetNode& n : nodes) {
    if (n.id == id) return &n;
  }
  return nullptr;
}

const EpanetLink* EpanetSolution::Link(const std::string& id) const {
  for (const EpanetLink& l : links) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

EpanetSolution SolveWithEpanet(const std::string& path) {
  EpanetSolution solution;
  const std::string script = TELVA_EPANET_DIR "/solve.mjs";
  if (!std::filesystem::exists(TELVA_EPANET_DIR "/node_modules/epanet-js/package.json")) {
    solution.error = "EPANET (epanet-js) is not installed: run scripts/install-deps.sh";
    return solution;
  }
  // popen carries standard output only, so the messages go to a file beside the input, apart from
  // the JSON.
  const std::string errors = path + ".epanet-errors";
  const std::string command =
      "node " + Quoted(script) + " " + Quoted(path) + " 2>" + Quoted(errors);
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // pclose waits for the command to end, so the error file is complete when read. The file is
    // removed before the status is tested, so neither outcome leaves it behind.
    const int status = pclose(pipe);
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(errors);
    if (status != 0) {
      solution.error = "EPANET did not solve " + path + ": " + text.str();
      return solution;
    }
  } else {
    solution.error = "Node.js could not be started";
    return solution;
  }
  Value root;
  const Object* top = nullptr;
  // An answer that parses but is not an object at the top is refused too.
  if (!Parser(output).Parse(root) || (top = root.AsObject()) == nullptr) {
    solution.error = "unreadable answer of solve.mjs: " + output.substr(0, 200);
    return solution;
  }
  auto list = [top](const char* key) -> const Array* {
    auto it = top->find(key);
    return it == top->end() ? nullptr : it->second.AsArray();
  };
  if (const Array* warnings = list("warnings")) {
    for (const Value& w : *warnings) {
      if (const auto* s = std::get_if<std::string>(&w.v)) solution.warnings.push_back(*s);
    }
  }
  if (const Array* nodes = list("nodes")) {
    for (const Value& v : *nodes) {
      // The values follow the member order of EpanetNode; swapped doubles would still compile.
      if (const Object* o = v.AsObject())
        solution.nodes.push_back({Text(*o, "id"), Text(*o, "type"), Number(*o, "head"),
                                  Number(*o, "pressure"), Number(*o, "demand")});
    }
  }
  if (const Array* links = list("links")) {
    for (const Value& v : *links) {
      if (const Object* o = v.AsObject())
        solution.links.push_back({Text(*o, "id"), Text(*o, "type"), Text(*o, "from"),
                                  Text(*o, "to"), Number(*o, "flow"), Number(*o, "velocity"),
                                  Number(*o, "headloss"), Number(*o, "status")});
    }
  }
  solution.solved = true;
  return solution;
}

}  // namespace telva::test

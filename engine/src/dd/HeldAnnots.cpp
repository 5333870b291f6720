/*
 * Keeps very long /Annots arrays out of MuPDF's memory. holdAside scans the file's plainly stored
 * objects with a small lexer, notes where each such array lies, and places the dictionary without
 * it in the cross-reference table. From then on the dictionary's own /Annots holds just the
 * entries added since. write joins both parts again when the object is written, and restore parses
 * the arrays back into their dictionaries. The held parts are byte ranges of a borrowed
 * descriptor, which must stay open with its bytes unchanged until the table is cleared or
 * restored.
 */
#include "dd/HeldAnnots.h"

#include "core/Context.h"
#include "core/MuTry.h"
#include "dd/PdfOut.h"

#include <folvane/dd.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::dd {
namespace {

// The shortest entry ("<<>>") takes four bytes: a shorter object cannot
// hold too many.
constexpr int64_t kShortestHeld = 4 * (int64_t(DD_PAGE_ANNOTS_MAX) + 1);
// The dictionary without its array is read into memory; past this it is
// left to MuPDF as it is.
constexpr int64_t kLongestRest = int64_t(8) << 20;

bool isWhite(int c)
{
  return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelim(int c)
{
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

// Sequential reads of a file from an offset up to a limit.
class Reader {
public:
  // Reads from at up to, but not including, limit. A read error looks like the end of the input:
  // both make peek and get answer -1.
  Reader(int fd, int64_t at, int64_t limit) : fd_(fd), pos_(at), limit_(limit), buf_(256 * 1024) {}
  int peek()
  {
    if (at_ == len_ && !fill())
      return -1;
    return static_cast<unsigned char>(buf_[at_]);
  }
  int get()
  {
    const int c = peek();
    if (c >= 0)
      ++at_;
    return c;
  }
  // The file offset of the next unread byte, not of the last one taken; a peek does not move it.
  int64_t offset() const { return pos_ + int64_t(at_); }

private:
  bool fill()
  {
    // Called when the buffer is used up, so the next block starts len_ bytes further on.
    pos_ += int64_t(len_);
    at_ = len_ = 0;
    const int64_t want = std::min<int64_t>(int64_t(buf_.size()), limit_ - pos_);
    if (want <= 0)
      return false;
    ssize_t n;
    do
      n = ::pread(fd_, buf_.data(), size_t(want), off_t(pos_));
    while (n < 0 && errno == EINTR);
    if (n <= 0)
      return false;
    len_ = size_t(n);
    return true;
  }

  int fd_;
  int64_t pos_; // file offset of buf_[0]
  int64_t limit_;
  size_t at_ = 0, len_ = 0;
  std::vector<char> buf_;
};

struct Token {
  enum Kind { End, Bad, DictOpen, DictClose, ArrayOpen, ArrayClose, Name, Word, String };
  Kind kind = End;
  int64_t start = 0;
  std::string text; // of names (without the slash) and words, cut at 32 bytes
};

// Splits PDF syntax into tokens without building values, so memory use stays small however long
// the input is. A token cut at 32 bytes cannot be mistaken for one of the short words compared
// here.
class Lexer {
public:
  explicit Lexer(Reader& r) : r_(r) {}

  Token next()
  {
    Token t;
    skipSpace();
    t.start = r_.offset();
    const int c = r_.get();
    if (c < 0)
      return t;
    // One character of look-ahead tells a dictionary's "<<" from a hex string's "<".
    if (c == '<' && r_.peek() == '<') {
      r_.get();
      t.kind = Token::DictOpen;
    } else if (c == '>' && r_.peek() == '>') {
      r_.get();
      t.kind = Token::DictClose;
    } else if (c == '[') {
      t.kind = Token::ArrayOpen;
    } else if (c == ']') {
      t.kind = Token::ArrayClose;
    } else if (c == '/') {
      t.kind = Token::Name;
      regular(t.text);
    } else if (c == '(') {
      t.kind = literal() ? Token::String : Token::Bad;
    } else if (c == '<') {
      int h;
      while ((h = r_.get()) >= 0 && h != '>') {
      }
      t.kind = h == '>' ? Token::String : Token::Bad;
    } else if (c == '{' || c == '}') {
      t.kind = Token::Word;
      t.text = char(c);
    } else if (c == ')' || c == '>') {
      t.kind = Token::Bad;
    } else {
      t.kind = Token::Word;
      t.text = char(c);
      regular(t.text);
    }
    return t;
  }

private:
  void skipSpace()
  {
    for (int c = r_.peek(); c >= 0; c = r_.peek()) {
      if (isWhite(c)) {
        r_.get();
      } else if (c == '%') {
        // Stops before the line end, which the next round skips as white space.
        while ((c = r_.peek()) >= 0 && c != '\n' && c != '\r')
          r_.get();
      } else {
        return;
      }
    }
  }
  void regular(std::string& text)
  {
    // The character that ends the word stays unread, so "/Annots[" gives a name and then an
    // ArrayOpen.
    for (int c = r_.peek(); c >= 0 && !isWhite(c) && !isDelim(c); c = r_.peek()) {
      if (text.size() < 32)
        text += char(c);
      r_.get();
    }
  }
  bool literal()
  {
    // Unescaped parentheses nest, and a backslash hides the character after it. In "(a(b)\)c)" the
    // depth goes 1, 2, 1, the escaped one is passed over, and the last one closes the string.
    int depth = 1;
    for (int c = r_.get(); c >= 0; c = r_.get()) {
      if (c == '\\')
        r_.get();
      else if (c == '(')
        ++depth;
      else if (c == ')' && --depth == 0)
        return true;
    }
    return false;
  }

  Reader& r_;
};

// At most nine digits, so std::stoi on an accepted word cannot overflow an int. Signs are refused.
bool isInt(const std::string& w)
{
  return !w.empty() && w.size() <= 9 &&
         std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Skips the rest of a value that began with t; false on bad syntax.
bool skipValue(Lexer& lex, Token t)
{
  // Counts the nesting instead of recursing, so a deeply nested value uses no stack. A plain value
  // ends at once with depth 0; a closing bracket with nothing open gives -1 and fails.
  int depth = 0;
  for (;;) {
    if (t.kind == Token::End || t.kind == Token::Bad)
      return false;
    if (t.kind == Token::DictOpen || t.kind == Token::ArrayOpen)
      ++depth;
    else if (t.kind == Token::DictClose || t.kind == Token::ArrayClose)
      --depth;
    if (depth <= 0)
      return depth == 0;
    t = lex.next();
  }
}

// Where the pieces of a dictionary with a long /Annots array lie.
struct Scanned {
  int gen = 0;
  int64_t keyStart = 0; // of "/Annots"
  int64_t arrayEnd = 0; // after ']'
  int64_t dictEnd = 0;  // after the closing ">>"
};

// The inside of an array opened just before: its entries counted (a
// reference is one), the objects referred to at any depth collected.
bool countEntries(Lexer& lex, HeldAnnots& out, int64_t* closeAt)
{
  // For "5 0 R <</A 7 0 R>>]" the count goes 1, 2, back to 1 at the R, then 2 at the dictionary.
  // The inner reference adds 7 to refs but leaves the count alone, as depth is 1 there.
  int depth = 0;
  int count = 0;
  // The two words before, when they are whole numbers.
  std::string prev1, prev2;
  bool int1 = false, int2 = false;
  for (;;) {
    Token t = lex.next();
    if (t.kind == Token::End || t.kind == Token::Bad)
      return false;
    // Tested before the depth is lowered, so this is the bracket that closes the array itself. Its
    // offset ends the held range, which leaves the bracket out.
    if (t.kind == Token::ArrayClose && depth == 0) {
      *closeAt = t.start;
      out.count = count;
      return true;
    }
    if (t.kind == Token::Word && t.text == "R" && int1 && int2) {
      out.refs.push_back(std::stoi(prev2));
      if (depth == 0)
        --count; // "n g" counted as two
    } else if (depth == 0 && t.kind != Token::DictClose && t.kind != Token::ArrayClose) {
      ++count;
    }
    if (t.kind == Token::DictOpen || t.kind == Token::ArrayOpen)
      ++depth;
    else if (t.kind == Token::DictClose || t.kind == Token::ArrayClose)
      if (--depth < 0)
        return false;
    // Any other token clears the number, so an R counts as a reference only directly after two
    // whole numbers.
    const bool isNum = t.kind == Token::Word && isInt(t.text);
    prev2 = std::move(prev1);
    int2 = int1;
    prev1 = isNum ? t.text : std::string();
    int1 = isNum;
  }
}

// Object num at ofs: "num gen obj << ... >>" with a direct /Annots array
// of more than the limit's entries, and no stream after it.
bool scanObject(int fd, int64_t ofs, int64_t limit, int num, HeldAnnots& held, Scanned& at)
{
  Reader r(fd, ofs, limit);
  Lexer lex(r);
  const Token n = lex.next();
  const Token g = lex.next();
  const Token obj = lex.next();
  // The object must carry the number the table gives for this offset; otherwise the entry does not
  // point at it and the scan stops.
  if (n.kind != Token::Word || n.text != std::to_string(num) || g.kind != Token::Word ||
      !isInt(g.text) || obj.kind != Token::Word || obj.text != "obj" ||
      lex.next().kind != Token::DictOpen)
    return false;
  at.gen = std::stoi(g.text);
  bool found = false;
  for (;;) {
    const Token key = lex.next();
    if (key.kind == Token::DictClose) {
      at.dictEnd = r.offset();
      break;
    }
    // The rest of a reference ("n g R") read as a value.
    if (key.kind == Token::Word && (isInt(key.text) || key.text == "R"))
      continue;
    // An escaped key may spell /Annots: left to MuPDF.
    if (key.kind != Token::Name || key.text.find('#') != std::string::npos)
      return false;
    // Of a reference only the first number is taken as the value: for "/Parent 3 0 R" that is 3,
    // and the 0 and R then arrive in the key's place and are passed over above.
    const Token value = lex.next();
    if (key.text == "Annots") {
      // A second one: which MuPDF keeps is its own concern.
      if (found || value.kind != Token::ArrayOpen)
        return false;
      found = true;
      at.keyStart = key.start;
      // With "7 0 obj<</Annots[5 0 R]>>" at offset 1000, keyStart is 1009, held.start 1017,
      // held.end 1022, arrayEnd 1023 and dictEnd 1025.
      held.start = r.offset();
      if (!countEntries(lex, held, &held.end))
        return false;
      at.arrayEnd = held.end + 1;
      if (held.count <= DD_PAGE_ANNOTS_MAX)
        return false;
    } else if (!skipValue(lex, value)) {
      return false;
    }
  }
  // An object with a stream is refused, because holdAside places the dictionary with no stream
  // offset and the stream would be lost.
  const Token after = lex.next();
  return found && !(after.kind == Token::Word && after.text == "stream");
}

// Appends the bytes from from up to to. After a failure out has its full new length but not all
// the bytes, so callers must discard it.
bool readBytes(int fd, int64_t from, int64_t to, std::string& out)
{
  const size_t base = out.size();
  out.resize(base + size_t(to - from));
  size_t got = 0;
  while (got < size_t(to - from)) {
    const ssize_t n =
        ::pread(fd, out.data() + base + got, size_t(to - from) - got, off_t(from + int64_t(got)));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    got += size_t(n);
  }
  return true;
}

// The dictionary of object num without its array, parsed by MuPDF; null
// when it cannot be read.
pdf_obj* parseRest(fz_context* ctx, pdf_document* pdf, int fd, int64_t ofs, int num,
                   const Scanned& at)
{
  // Counts the two pieces around the array: the object's start up to the key, and what follows the
  // closing bracket.
  if ((at.keyStart - ofs) + (at.dictEnd - at.arrayEnd) > kLongestRest)
    return nullptr;
  std::string text;
  if (!readBytes(fd, ofs, at.keyStart, text) || !readBytes(fd, at.arrayEnd, at.dictEnd, text))
    return nullptr;
  // The second piece stops at ">>", and the parser looks for a token after the dictionary.
  text += "\nendobj\n";
  pdf_obj* obj = nullptr;
  fz_stream* stm = nullptr;
  // fz_try leaves by longjmp; fz_var keeps the values of variables changed inside it dependable
  // afterwards.
  fz_var(obj);
  fz_var(stm);
  fz_try(ctx)
  {
    stm = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    int parsedNum = 0, parsedGen = 0, repair = 0;
    int64_t stmOfs = 0;
    obj = pdf_parse_ind_obj(ctx, pdf, stm, &parsedNum, &parsedGen, &stmOfs, &repair);
    if (parsedNum != num || !pdf_is_dict(ctx, obj)) {
      pdf_drop_obj(ctx, obj);
      obj = nullptr;
    }
  }
  fz_always(ctx)
  {
    fz_drop_stream(ctx, stm);
  }
  fz_catch(ctx)
  {
    obj = nullptr;
  }
  return obj;
}

struct Candidate {
  int num;
  int64_t ofs;
};

} // namespace

// Takes over the references in the map; other is emptied so that its destructor cannot drop them a
// second time. The descriptor is merely copied, as the table does not own it.
HeldAnnotsTable::HeldAnnotsTable(HeldAnnotsTable&& other) noexcept
    : held_(std::move(other.held_)), fd_(other.fd_)
{
  other.held_.clear();
}

HeldAnnotsTable& HeldAnnotsTable::operator=(HeldAnnotsTable&& other) noexcept
{
  if (this != &other) {
    // The references held so far are dropped before the map is replaced, which needs a context of
    // this thread.
    if (fz_context* ctx = core::threadContextOrNull())
      clear(ctx);
    held_ = std::move(other.held_);
    other.held_.clear();
    fd_ = other.fd_;
  }
  return *this;
}

HeldAnnotsTable::~HeldAnnotsTable()
{
  if (fz_context* ctx = core::threadContextOrNull())
    clear(ctx);
}

// Drops the table's own reference to each placed dictionary; the cross-reference table has its own
// and keeps the object.
void HeldAnnotsTable::clear(fz_context* ctx)
{
  for (auto& [num, h] : held_)
    pdf_drop_obj(ctx, h.placed);
  held_.clear();
}

// Has to run before MuPDF reads the objects concerned, since one already in memory is passed over.
// An object that cannot be scanned or parsed here is simply left for MuPDF to read in full.
void HeldAnnotsTable::holdAside(fz_context* ctx, pdf_document* pdf, int fd)
{
  clear(ctx);
  fd_ = fd;
  // In an encrypted document the strings lie encrypted in the file, and the bytes are parsed and
  // copied here without decrypting them.
  if (fd < 0 || !pdf || pdf->crypt)
    return;
  // The size without moving the descriptor's offset, which the reader shares.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= 0)
    return;
  const off_t fileEnd = st.st_size;
  // Objects stored plainly, in file order: each reaches at most to the next.
  std::vector<Candidate> plain;
  core::muCatch(ctx, [&](fz_context* c) {
    const int len = pdf_xref_len(c, pdf);
    for (int num = 1; num < len; ++num) {
      pdf_xref_entry* e = pdf_get_xref_entry(c, pdf, num);
      // Type 'n' marks an object stored at its own offset, not inside an object stream. Offsets
      // past the end of the file are dropped, as are entries with an object or stream buffer in
      // memory.
      if (e && e->type == 'n' && e->ofs > 0 && e->ofs < fileEnd && !e->obj && !e->stm_buf)
        plain.push_back({num, e->ofs});
    }
  });
  std::sort(plain.begin(), plain.end(),
            [](const Candidate& a, const Candidate& b) { return a.ofs < b.ofs; });
  for (size_t i = 0; i < plain.size(); ++i) {
    // An object at 1000 with the next at 5000 has at most 4000 bytes. When that is below
    // kShortestHeld, the object is ruled out without being read.
    const int64_t limit = i + 1 < plain.size() ? plain[i + 1].ofs : int64_t(fileEnd);
    const Candidate& c = plain[i];
    if (limit - c.ofs < kShortestHeld)
      continue;
    HeldAnnots held;
    Scanned at;
    try {
      if (!scanObject(fd, c.ofs, limit, c.num, held, at))
        continue;
    } catch (const std::exception&) {
      continue;
    }
    held.gen = at.gen;
    pdf_obj* rest = parseRest(ctx, pdf, fd, c.ofs, c.num, at);
    if (!rest)
      continue;
    const int num = c.num;
    const DUErrorCode code = core::muCatch(ctx, [&](fz_context* x) {
      // Looked up again after the parse, and given up if the object has been read by now:
      // replacing it would pull it from under whoever uses it.
      pdf_xref_entry* e = pdf_get_xref_entry(x, pdf, num);
      if (!e || e->obj)
        fz_throw(x, FZ_ERROR_GENERIC, "object read already");
      // The cross-reference table gets a reference of its own; the one from parseRest passes to
      // held.placed below.
      e->obj = pdf_keep_obj(x, rest);
      e->stm_ofs = 0;
      // Ties the dictionary to its object number, as MuPDF does for objects it reads itself, so
      // that later edits are attributed to this object.
      pdf_set_obj_parent(x, rest, num);
    });
    if (code) {
      pdf_drop_obj(ctx, rest);
      continue;
    }
    held.placed = rest;
    held_.emplace(num, std::move(held));
  }
}

// Null as well when the object was held but has since been replaced or deleted. The pointer lasts
// until the entry leaves the table.
const HeldAnnots* HeldAnnotsTable::find(fz_context* ctx, pdf_document* pdf, int num) const
{
  const auto it = held_.find(num);
  return it != held_.end() && find(ctx, pdf, num, it->second) ? &it->second : nullptr;
}

// Compares by address. An edit inside the dictionary keeps it held, while a new object under the
// same number does not. The table's reference keeps the old address from being reused, and a
// failed lookup leaves null, which never equals a placed dictionary.
bool HeldAnnotsTable::find(fz_context* ctx, pdf_document* pdf, int num, const HeldAnnots& held)
{
  pdf_obj* now = nullptr;
  core::muCatch(ctx, [&](fz_context* c) {
    if (num < pdf_xref_len(c, pdf))
      if (pdf_xref_entry* e = pdf_get_xref_entry_no_null(c, pdf, num))
        now = e->obj;
  });
  return now == held.placed;
}

// Puts out the whole object: the other keys, the held bytes, then the entries added since. With 5
// 0 R held and 9 0 R added, object 7 ends in "/Annots[5 0 R", a line break and "9 0 R]>>". A
// failed read raises with the object partly put out.
void HeldAnnotsTable::write(fz_context* ctx, PdfOut& out, int num, int gen, pdf_obj* dict,
                            const HeldAnnots& held) const
{
  pdf_obj* rest = nullptr;
  std::string head, added;
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    // The key is deleted from a copy, so the live dictionary keeps its added entries.
    rest = pdf_copy_dict(c, dict);
    pdf_dict_del(c, rest, PDF_NAME(Annots));
  });
  if (code)
    DURaise(code);
  try {
    head = printedObject(ctx, rest);
    pdf_obj* now = pdf_dict_get(ctx, dict, PDF_NAME(Annots));
    if (pdf_is_array(ctx, now) && pdf_array_len(ctx, now) > 0) {
      added = printedObject(ctx, now);
      added = added.substr(1, added.size() - 2); // without its brackets
    }
  } catch (...) {
    pdf_drop_obj(ctx, rest);
    throw;
  }
  pdf_drop_obj(ctx, rest);
  // "<<...>>": the array goes before the closing brackets.
  head.resize(head.size() - 2);
  out.put(std::to_string(num) + " " + std::to_string(gen) + " obj\n" + head + "/Annots[");
  std::string chunk;
  for (int64_t at = held.start; at < held.end;) {
    // Copies at most 1 MB at a time, so the array is never in memory as a whole; 2.5 MB take three
    // rounds.
    const int64_t to = std::min(held.end, at + (int64_t(1) << 20));
    chunk.clear();
    if (!readBytes(fd_, at, to, chunk))
      core::raiseErrno(errno ? errno : EIO);
    out.put(chunk);
    at = to;
  }
  // A comment may end the held bytes.
  out.put("\n" + added + "]>>\nendobj\n");
}

// Puts the arrays back into the live dictionaries, so code holding such a dictionary sees the full
// list in place. Unlike write, it reads each array whole and has MuPDF build its entries.
void HeldAnnotsTable::restore(fz_context* ctx, pdf_document* pdf)
{
  std::unordered_map<int, HeldAnnots> held;
  // The table is empty from here on, whether the call succeeds or raises. The guard below drops
  // the references on either way out.
  held.swap(held_);
  struct Drop {
    fz_context* ctx;
    std::unordered_map<int, HeldAnnots>& held;
    ~Drop()
    {
      for (auto& [num, h] : held)
        pdf_drop_obj(ctx, h.placed);
    }
  } drop{ctx, held};
  for (const auto& [num, h] : held) {
    // A dictionary no longer in the document is not filled again.
    if (!find(ctx, pdf, num, h))
      continue;
    std::string text = "[";
    if (!readBytes(fd_, h.start, h.end, text))
      core::raiseErrno(errno ? errno : EIO);
    text += "\n]";
    pdf_obj* dict = h.placed;
    pdf_obj* full = nullptr;
    fz_stream* stm = nullptr;
    pdf_lexbuf buf;
    pdf_lexbuf_init(ctx, &buf, PDF_LEXBUF_SMALL);
    const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
      fz_try(c)
      {
        stm = fz_open_memory(c, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        // pdf_parse_array expects the opening bracket to have been read already.
        pdf_lex(c, stm, &buf); // '['
        full = pdf_parse_array(c, pdf, stm, &buf);
        // Entries added since go after the held ones, the same order as in write.
        pdf_obj* now = pdf_dict_get(c, dict, PDF_NAME(Annots));
        for (int i = 0, n = pdf_array_len(c, now); i < n; ++i)
          pdf_array_push(c, full, pdf_array_get(c, now, i));
        pdf_dict_put(c, dict, PDF_NAME(Annots), full);
      }
      fz_always(c)
      {
        // The dictionary took its own reference in pdf_dict_put, so this one is dropped on success
        // as well as on failure.
        pdf_drop_obj(c, full);
        fz_drop_stream(c, stm);
        pdf_lexbuf_fin(c, &buf);
      }
      // Passed on to muCatch, which turns the error into the code raised below, once the clean-up
      // above has run.
      fz_catch(c) fz_rethrow(c);
    });
    if (code)
      DURaise(code);
  }
}

} // namespace folvane::dd

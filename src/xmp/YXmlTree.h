// An XML element or text node as the parser library hands it over. The
// parser (Xerces-C and the libraries it brings) is a library of its own,
// loaded at the first parse; only this header is shared with it.
#pragma once

#include <QString>

#include <utility>
#include <vector>

struct YXmlTreeNode {
  int type = 0;         // the DOM node type
  QString name;         // an element's name, a text node's trimmed text
  QString namespaceURI; // empty without one
  std::vector<std::pair<QString, QString>> attributes;
  std::vector<YXmlTreeNode> children;
  // On the root: the packet was too large or complex to read whole, so
  // what it holds is shown in part (elements too deep left out) or not at
  // all (the parse failed).
  bool cut = false;
};

// Parses the local file at path (UTF-16, zero-terminated) when it is not
// null, else size bytes of text. Fills root and answers true on success;
// a file asking for an external DTD or entity counts as a failure.
using YXmlParseTreeProc = bool (*)(const char16_t* path, const char* bytes, size_t size,
                                   YXmlTreeNode* root);

inline constexpr char kYXmlParserLibrary[] = "libtessarin_xmlparse.so";
inline constexpr char kYXmlParseTreeSymbol[] = "YXmlParseTree";

// Portfolios built through the engine's object layer for tests and
// benchmarks: a collection, members in the embedded-files tree (with their
// /CI), folders in order, annotation members and keys of any bytes.
#pragma once

#include <folvane/folvane.h>

#include <QString>

#include <string>

namespace tessarin::test {

// Helpers that need a dictionary from the catalog down look it up first and create it when it is
// missing, so a test can add members, folders and fields in whatever order it likes. The document
// is borrowed: nothing here closes it, and it has to stay open while the fixture is in use.
class PortfolioFixture {
public:
  explicit PortfolioFixture(DDDoc doc) : doc_(doc), dab_(DDDocGetDabDoc(doc)) {}

  DDDoc doc() const { return doc_; }
  DabDoc dab() const { return dab_; }

  // The name-tree key of a member named name in folder id.
  static std::string key(int id, const QString& name)
  {
    // Folder 3 and the name "a" give FE FF 00 3C 00 33 00 3E 00 61, that is the mark and then
    // "<3>a" in UTF-16BE.
    std::string out = "\xFE\xFF";
    // The id goes in before the name, so a name that itself contains "%1" is inserted unchanged.
    for (const QChar c : QStringLiteral("<%1>%2").arg(id).arg(name)) {
      out += char(c.unicode() >> 8);
      out += char(c.unicode() & 0xFF);
    }
    return out;
  }

  DabObj collection()
  {
    const DabObj catalog = DabDocGetRoot(dab_);
    DabObj c = DabDictGet(catalog, atom("Collection"));
    // Covers a missing entry and one of another type; the latter is replaced by an empty
    // dictionary.
    if (DabObjGetType(c) != DAB_T_DICT) {
      c = DabNewDict(dab_, false, 4);
      DabDictPut(catalog, atom("Collection"), c);
    }
    return c;
  }

  DDNameTree tree()
  {
    const DabObj catalog = DabDocGetRoot(dab_);
    DabObj names = DabDictGet(catalog, atom("Names"));
    if (DabObjGetType(names) != DAB_T_DICT) {
      names = DabNewDict(dab_, false, 1);
      DabDictPut(catalog, atom("Names"), names);
    }
    DabObj files = DabDictGet(names, atom("EmbeddedFiles"));
    // Here a tree is created just for a null entry. Anything else is taken as the existing tree,
    // so members added earlier stay in it.
    if (DabObjGetType(files) == DAB_T_NULL) {
      const DDNameTree created = DDNameTreeNew(dab_);
      DabDictPut(names, atom("EmbeddedFiles"), DDNameTreeGetDabObj(created));
      return created;
    }
    return DDNameTreeFromDabObj(files);
  }

  // A member under the raw key bytes; its file specification.
  DabObj addMemberKey(const std::string& keyBytes, const char* name, const char* desc = nullptr)
  {
    const DabObj spec = DabNewDict(dab_, true, 4);
    DabDictPut(spec, atom("Type"), DabNewName(dab_, false, atom("Filespec")));
    DabDictPut(spec, atom("F"), string(name));
    DabDictPut(spec, atom("UF"), string(name));
    // A null desc leaves /Desc out, while "" writes an empty string.
    if (desc)
      DabDictPut(spec, atom("Desc"), string(desc));
    // The length is passed along because the bytes may contain zeros: keys from key() have a 00
    // before each ASCII character.
    DDNameTreePut(tree(), DabNewString(dab_, false, keyBytes.data(), int32_t(keyBytes.size())),
                  spec);
    return spec;
  }
  DabObj addMember(int folderID, const char* name, const char* desc = nullptr)
  {
    // The UTF-8 name serves twice, in the tree key and as /F and /UF.
    return addMemberKey(key(folderID, QString::fromUtf8(name)), name, desc);
  }

  // A member whose embedded file holds bytes.
  DabObj addMemberContent(int folderID, const char* name, const std::string& bytes)
  {
    // The specification is already in the tree at this point; /EF is added to it last.
    const DabObj spec = addMember(folderID, name);
    DUStm source = DUMemStmRdOpen(bytes.data(), bytes.size());
    const DabObj attrs = DabNewDict(dab_, false, 3);
    DabDictPut(attrs, atom("Type"), DabNewName(dab_, false, atom("EmbeddedFile")));
    DabDictPut(attrs, atom("Filter"), DabNewName(dab_, false, atom("FlateDecode")));
    const DabObj params = DabNewDict(dab_, false, 1);
    // /Size is the length of bytes as given, before any filter. It passes through int32_t, so the
    // content must stay below 2 GiB.
    DabDictPut(params, atom("Size"), DabNewInteger(dab_, false, int32_t(bytes.size())));
    DabDictPut(attrs, atom("Params"), params);
    const DabObj stream = DabNewStream(dab_, true, source, 0, true, attrs, DabNewNull(), -1);
    DUStmClose(source);
    const DabObj ef = DabNewDict(dab_, false, 1);
    DabDictPut(ef, atom("F"), stream);
    DabDictPut(spec, atom("EF"), ef);
    return spec;
  }

  // The root folder with /ID 0 and the given /Free start.
  DabObj root(int freeID = 1)
  {
    const DabObj c = collection();
    DabObj r = DabDictGet(c, atom("Folders"));
    // An existing root folder is returned as it is, and freeID is then ignored.
    if (DabObjGetType(r) == DAB_T_DICT)
      return r;
    r = DabNewDict(dab_, false, 4);
    DabDictPut(r, atom("Type"), DabNewName(dab_, false, atom("Folder")));
    DabDictPut(r, atom("ID"), DabNewInteger(dab_, false, 0));
    DabDictPut(r, atom("Name"), string(""));
    // One range of unused IDs, first and last: [1 2147483647] by default, up to the largest
    // int32_t. addFolder does not shrink it.
    const DabObj free = DabNewArray(dab_, true, 2);
    DabArrayPut(free, 0, DabNewInteger(dab_, false, freeID));
    DabArrayPut(free, 1, DabNewInteger(dab_, false, 2147483647));
    DabDictPut(r, atom("Free"), free);
    DabDictPut(c, atom("Folders"), r);
    return r;
  }

  // A folder appended as parent's last child.
  DabObj addFolder(DabObj parent, int id, const char* name)
  {
    const DabObj folder = DabNewDict(dab_, true, 4);
    DabDictPut(folder, atom("Type"), DabNewName(dab_, false, atom("Folder")));
    DabDictPut(folder, atom("ID"), DabNewInteger(dab_, false, id));
    DabDictPut(folder, atom("Name"), string(name));
    DabObj last = DabDictGet(parent, atom("Child"));
    if (DabObjGetType(last) != DAB_T_DICT) {
      DabDictPut(parent, atom("Child"), folder);
      return folder;
    }
    // Siblings form a chain: the parent's /Child is the first, and /Next leads on. With children A
    // and B, a new C becomes B's /Next.
    for (DabObj next = DabDictGet(last, atom("Next")); DabObjGetType(next) == DAB_T_DICT;
         next = DabDictGet(last, atom("Next")))
      last = next;
    DabDictPut(last, atom("Next"), folder);
    return folder;
  }

  // A text value in obj's /CI.
  void setCI(DabObj obj, const char* field, const char* value)
  {
    // The /CI dictionary is made on the first call for obj; setting the same field again replaces
    // its value.
    DabObj ci = DabDictGet(obj, atom("CI"));
    if (DabObjGetType(ci) != DAB_T_DICT) {
      ci = DabNewDict(dab_, false, 1);
      DabDictPut(obj, atom("CI"), ci);
    }
    DabDictPut(ci, atom(field), string(value));
  }

  // A schema field dictionary under /Collection /Schema.
  DabObj addField(const char* key, const char* subtype, const char* name, int order = -1)
  {
    const DabObj c = collection();
    DabObj schema = DabDictGet(c, atom("Schema"));
    if (DabObjGetType(schema) != DAB_T_DICT) {
      schema = DabNewDict(dab_, false, 1);
      DabDictPut(c, atom("Schema"), schema);
    }
    const DabObj field = DabNewDict(dab_, false, 4);
    DabDictPut(field, atom("Subtype"), DabNewName(dab_, false, atom(subtype)));
    if (name)
      DabDictPut(field, atom("N"), string(name));
    // Order 0 is written; a negative one leaves /O out, as a null name does with /N.
    if (order >= 0)
      DabDictPut(field, atom("O"), DabNewInteger(dab_, false, order));
    DabDictPut(schema, atom(key), field);
    return field;
  }

  // A text string: plain bytes for ASCII, else UTF-16BE with its mark.
  DabObj string(const char* text)
  {
    const QString value = QString::fromUtf8(text);
    std::string bytes = text;
    for (const QChar c : value)
      if (c.unicode() > 0x7F) {
        // One character above 0x7F switches the whole string, so the UTF-8 bytes are dropped and
        // the text starts again after the mark: "aé" becomes FE FF 00 61 00 E9. The inner loop has
        // then converted everything, hence the break.
        bytes = "\xFE\xFF";
        for (const QChar u : value) {
          bytes += char(u.unicode() >> 8);
          bytes += char(u.unicode() & 0xFF);
        }
        break;
      }
    return DabNewString(dab_, false, bytes.data(), int32_t(bytes.size()));
  }
  static DUAtom atom(const char* key) { return DUAtomFromString(key); }

private:
  DDDoc doc_;
  DabDoc dab_;
};

} // namespace tessarin::test

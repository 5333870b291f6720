/*
 * Reads a call's arguments into one fixed array, so that methods use the same index for named and
 * positional calls, and converts script values to UTF-8.
 */
#include "JavaScript/JSArgs.h"

#include "JavaScript/JSCommon.h"

#include <folvane/du.h>

#include <iterator>
#include <vector>

JSArgs::JSArgs(ESContext cx, int32_t argc, ESValue* argv, std::initializer_list<const char*> names)
{
  const ESHFTView& es = *JSEngine();
  const std::vector<const char*> list(names);
  if (argc == 1 && es.typeTest(argv[0], kESTypeObject)) {
    const ESObject object = es.valueToObject(cx, argv[0]);
    count = object ? GetArgument(cx, object, list.data(), int32_t(list.size()), values) : -1;
    return;
  }
  count = argc > 0 ? argc : 0;
  // With ten arguments count is 10, but eight are stored; at() answers 0 for the rest.
  for (int32_t i = 0; i < count && size_t(i) < std::size(values); ++i)
    values[i] = argv[i];
}

ESValue JSArgs::at(int32_t i) const
{
  return i >= 0 && size_t(i) < std::size(values) ? values[i] : 0;
}

std::optional<std::string> JSValueToUtf8(ESContext cx, ESValue value)
{
  DUText text = JSEngine()->valueToText(cx, value);
  if (!text)
    return std::nullopt;
  std::string out = DUTextGetEncoded(text, 2);
  DUTextDestroy(text);
  return out;
}

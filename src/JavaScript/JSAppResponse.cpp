// app.response: a question in a modal dialog and the typed answer.
#include "JavaScript/JSAppResponse.h"
#include "Dialog/YResponseDlg.h"
#include "JavaScript/JSArgs.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSFileUtil.h"

#include <optional>
#include <string>

DUBool JSAppResponse(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  const ESHFTView& es = *JSEngine();
  if (argc < 1) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  if (argc == 1 && es.typeTest(argv[0], kESTypeObject) && !es.valueToObject(cx, argv[0])) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  const JSArgs args(cx, argc, argv, {"cQuestion", "cTitle", "cDefault", "bPassword", "cLabel"});
  // The count is negative only for an object that could not be read. One without a question passes
  // here, and the conversion of its missing value decides.
  if (args.count < 0) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  YResponseDlg dialog;
  std::optional<std::string> question = JSValueToUtf8(cx, args.at(0));
  if (!question) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  // Question, title and label are cut to fixed byte limits before the dialog gets them; the
  // default answer is passed on whole.
  JSCutUtf8(*question, kJSMessageBytes);
  dialog.setQuestion(question->c_str());
  // A title, default or label without text is left out and the dialog still opens. A bPassword
  // that cannot be converted refuses the call.
  if (args.count > 1 && args.at(1)) {
    if (std::optional<std::string> title = JSValueToUtf8(cx, args.at(1))) {
      JSCutUtf8(*title, kJSTitleBytes);
      dialog.setTitle(title->c_str());
    }
  }
  if (args.count > 2 && args.at(2)) {
    if (const std::optional<std::string> value = JSValueToUtf8(cx, args.at(2)))
      dialog.setValue(value->c_str());
  }
  if (args.count > 3 && args.at(3)) {
    int16_t password = 0;
    if (!es.valueToBool(cx, args.at(3), &password)) {
      ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
      return 0;
    }
    dialog.setPassword(password != 0);
  }
  if (args.count > 4 && args.at(4)) {
    if (std::optional<std::string> label = JSValueToUtf8(cx, args.at(4))) {
      JSCutUtf8(*label, kJSTitleBytes);
      dialog.setLabel(label->c_str());
    }
  }
  *result = ESValue(es.emptyValue(cx));
  // With any other outcome of the dialog the script gets the empty value set above.
  if (dialog.runModal() == 1) {
    const std::string typed = dialog.getValue();
    // The untrimmed text is kept beside the trimmed one: three spaces and no input both end up
    // empty, and the test below has to tell them apart.
    std::string answer = typed;
    Util_TrimLeft(answer, ' ');
    // Spaces only give no answer; nothing typed gives the empty string.
    if (!answer.empty() || typed.empty())
      *result = JSStringValue(cx, answer);
  }
  return 1;
}

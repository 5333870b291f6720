#include "Print/Utility/CTextInputBinding.h"

#include <QEvent>
#include <QLineEdit>
#include <QValidator>

CTextInputBinding::CTextInputBinding(QLineEdit* text, QObject* parent)
    : QObject(parent), text_(text)
{
  if (!text)
    return;
  // The field's own formatter and its delegate are this input's.
  text->setValidator(nullptr);
  text->installEventFilter(this);
  connect(text, &QLineEdit::textEdited, this, [this] {
    if (!mEditing)
      controlTextDidBeginEditing();
    controlTextDidChange();
  });
  connect(text, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });
}

QLineEdit* CTextInputBinding::textField() const
{
  return text_;
}

bool CTextInputBinding::eventFilter(QObject* watched, QEvent* event)
{
  // The formatter must be in place before the first key is judged. The
  // event type comes first: a field being destroyed still sends events
  // here, and is no longer a line edit.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn) && !mEditing &&
      watched == text_ && !text_->isReadOnly() && text_->isEnabled())
    controlTextDidBeginEditing();
  return QObject::eventFilter(watched, event);
}

void CTextInputBinding::writeText(const QString& text)
{
  if (text_ && text_->text() != text)
    text_->setText(text);
}

void CTextInputBinding::installFormatter(QValidator* formatter)
{
  removeFormatter();
  if (text_)
    text_->setValidator(formatter);
  else
    delete formatter;
}

void CTextInputBinding::removeFormatter()
{
  if (!text_)
    return;
  if (const QValidator* formatter = text_->validator()) {
    text_->setValidator(nullptr);
    // The field may still be inside the key press that ended the edit.
    const_cast<QValidator*>(formatter)->deleteLater();
  }
}

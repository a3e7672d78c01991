// Upper case by characters, through Qt's Unicode tables.
#include "platform/gui/window/TextCase.h"

#include <QString>

String GuiStrUpperText(const String& s) {
  if (s.IsNull()) return s;
  const std::string& bytes = s.str();
  const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // A text that does not decode whole is left alone rather than have its bytes replaced.
  if (text.toUtf8() != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) return s;
  const QByteArray upper = text.toUpper().toUtf8();
  return String(std::string(upper.constData(), static_cast<std::size_t>(upper.size())));
}

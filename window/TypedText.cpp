#include "window/TypedText.h"

#include <QList>
#include <QStringView>

namespace window {

std::string BytesOfText(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const char32_t code : QStringView(text).toUcs4()) {
    if (code <= 0xFF) {
      bytes.push_back(static_cast<char>(code));
    } else {
      const QByteArray utf8 = QString::fromUcs4(&code, 1).toUtf8();
      bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
  }
  return bytes;
}

QString TextOfBytes(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace window

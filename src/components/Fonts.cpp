#include "components/Fonts.h"

#include <QStringList>

namespace quorix {

QString FontMsGothic() {
    return QStringLiteral("ＭＳ ゴシック");
}

QString FontMsPGothic() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString FontArial() {
    return QStringLiteral("Arial");
}

void InstallFontSubstitutes() {
    const QString gothic = QStringLiteral("IPAGothic");
    const QString pgothic = QStringLiteral("IPAPGothic");
    const QString sans = QStringLiteral("Liberation Sans");
    // The stand-in first; the other Japanese gothic faces only when it is missing.
    QFont::insertSubstitutions(FontMsGothic(), QStringList{gothic, pgothic});
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), QStringList{gothic, pgothic});
    QFont::insertSubstitutions(FontMsPGothic(), QStringList{pgothic, gothic});
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), QStringList{pgothic, gothic});
    QFont::insertSubstitutions(FontArial(), QStringList{sans});
}

QFont PixelFont(const QString& family, int pixels, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace quorix

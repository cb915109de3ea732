// components_gallery: one window showing each custom control and the artwork, to look at.
//   components_gallery [--grab FILE]   (--grab saves the window as a PNG and quits)
#include "components/Exlabl3D.h"
#include "components/Fonts.h"
#include "components/PnlBtn.h"
#include "components/hslabel.h"
#include "components/hspanel.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

using namespace quorix;

namespace {

TExLabel* SectionCaption(QWidget* parent, const QString& text, QRect geometry) {
    auto* label = new TExLabel(parent);
    label->SetAutoSize(false);
    label->setGeometry(geometry);
    label->SetBackFont(QColor(0, 0, 128));
    label->SetFont3D(true);
    label->SetDrawOutLine(true);
    label->SetLabelType(lbCircle);
    label->SetFontDepth(3);
    label->SetEdgeDepth(10);
    label->SetOutLineColor(QColor(0, 255, 255));
    label->SetAlignment(taCenter);
    label->SetColor(QColor(0, 128, 128));
    label->SetFontColor(QColor(255, 255, 0));
    label->setFont(PixelFont(FontMsPGothic(), 16, true));
    label->SetCaption(text);
    return label;
}

TPanelButton* ToolButton(QWidget* parent, int x, const char* glyph, const QString& caption,
                         const QString& hint, int width = 31) {
    auto* button = new TPanelButton(parent);
    button->setGeometry(x, 4, width, 31);
    if (glyph)
        button->SetGlyph(res::ArtworkImage(glyph));
    button->SetCaption(caption);
    button->setToolTip(hint);
    return button;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    QApplication::setWindowIcon(res::ProgramIcon());

    QWidget window;
    window.setWindowTitle("components_gallery");
    window.resize(560, 420);
    window.setFont(PixelFont(FontMsPGothic(), 12));

    // A tool bar of panel buttons.
    auto* bar = new TtesPanel(&window);
    bar->setGeometry(0, 0, 560, 40);
    int x = 4;
    ToolButton(bar, x, res::kGlyphExit, "終了", "終了", 58);
    x += 60;
    ToolButton(bar, x, res::kGlyphMinimize, "ｱｲｺﾝ", "ｱｲｺﾝ", 58);
    x += 60;
    const char* glyphs[] = {res::kGlyphFileSelect, res::kGlyphFileSaving, res::kGlyphNewFile,
                            res::kGlyphNewRegist,  res::kGlyphSearch,     res::kGlyphOption,
                            res::kGlyphHelp,       res::kGlyphEdit,       res::kGlyphAllRegist};
    for (const char* g : glyphs) {
        ToolButton(bar, x, g, QString(), QString::fromLatin1(g));
        x += 31;
    }
    auto* handle = ToolButton(bar, x + 2, nullptr, "ハンドル", "ﾊﾝﾄﾞﾙ検索", 64);
    (void)handle;
    auto* disabled = ToolButton(&window, 4, res::kGlyphSearch, "検索", "disabled", 58);
    disabled->move(4, 44);
    disabled->setEnabled(false);
    auto* down = ToolButton(&window, 64, res::kGlyphNewRegist, "登録", "shown pressed", 58);
    down->move(64, 44);

    // Section captions.
    SectionCaption(&window, "個人情報", QRect(10, 84, 120, 24));
    SectionCaption(&window, "ＩＤリスト", QRect(140, 84, 120, 24));
    SectionCaption(&window, "検索文字", QRect(270, 84, 120, 24));
    auto* off = SectionCaption(&window, "検索結果", QRect(400, 84, 120, 24));
    off->setEnabled(false);

    // The splash's title panel and labels.
    auto* splash = new TtesPanel(&window);
    splash->setGeometry(10, 120, 270, 135);
    auto* title = new THSPanel(splash);
    title->setGeometry(8, 24, 254, 44);
    title->SetBevelOuter(bvLowered);
    title->SetColor(QColor(192, 192, 192));
    title->SetFontColor(QColor(0, 128, 128));
    title->setFont(PixelFont(FontArial(), 24, true, true));
    title->SetShadow(true);
    title->SetShadowdown(true);
    title->SetCaption("Quorix for Windows");
    auto* version = new THSLabel(splash);
    version->setFont(PixelFont(FontArial(), 12));
    version->SetCaption("ver.  1.22");
    version->move(262 - version->width(), 4);
    auto* rights = new THSLabel(splash);
    rights->setFont(PixelFont(FontMsPGothic(), 12));
    rights->SetShadow(true);
    rights->SetCaption("Copyright (C) the maker. All rights reserved.");
    rights->move(10, 76);
    auto* loading = new THSPanel(splash);
    loading->setGeometry(4, 100, 262, 31);
    loading->SetBevelOuter(bvRaised);
    loading->SetBevelInner(bvLowered);
    loading->SetBevelWidth(2);
    loading->setFont(PixelFont(FontArial(), 16, true));
    loading->SetCaption("Now data loading. Please wait...");

    // Shadow labels: down-right, up-left, disabled, and the half-width katakana.
    const char* texts[] = {"ｼｬﾄﾞｳ右下 Shadowdown", "ｼｬﾄﾞｳ左上 Shadow up", "無効 disabled",
                           "ﾊﾝﾄﾞﾙ / 新規登録"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new THSLabel(&window);
        l->setFont(PixelFont(FontMsGothic(), 14));
        l->SetColor(QColor(160, 160, 160));
        l->SetShadow(i < 3);
        l->SetShadowdown(i == 0);
        l->SetCaption(QString::fromUtf8(texts[i]));
        l->move(300, 130 + 26 * i);
        l->setEnabled(i != 2);
    }

    // The artwork.
    auto* mark = new QLabel(&window);
    mark->setPixmap(QPixmap::fromImage(res::ArtworkImage(res::kNoPickMark)));
    mark->move(300, 240);
    auto* markText = new QLabel("NOPICK", &window);
    markText->move(322, 240);
    auto* icon = new QLabel(&window);
    icon->setPixmap(QPixmap(res::ProgramIconPng(128)));
    icon->move(420, 270);
    auto* small = new QLabel(&window);
    small->setPixmap(QPixmap(res::ProgramIconPng(32)));
    small->move(380, 270);

    window.show();
    const QStringList args = app.arguments();
    const qsizetype grab = args.indexOf("--grab");
    if (grab > 0 && grab + 1 < args.size()) {
        QTimer::singleShot(300, [&] {
            window.grab().save(args[grab + 1]);
            app.quit();
        });
    }
    // Show one button pressed and one hovered once the window is up.
    QTimer::singleShot(100, [&] {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(bar->findChildren<TPanelButton*>().at(2), &enter);
    });
    return QApplication::exec();
}

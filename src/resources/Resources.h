// Paths of the program's artwork in its Qt resources, and the program icon.
#pragma once

#include <QIcon>
#include <QString>

namespace quorix::res {

// The 16 x 16 new-ID mark drawn before unregistered IDs; white is its transparent colour.
inline constexpr char kNoPickMark[] = ":/quorix/nopick.png";

// Tool-bar glyphs: 32 x 16, two cells (up, disabled); the bottom-left pixel (olive) is the
// transparent colour.
inline constexpr char kGlyphExit[] = ":/quorix/glyphs/exit.png";             // quit
inline constexpr char kGlyphMinimize[] = ":/quorix/glyphs/minimize.png";     // to an icon
inline constexpr char kGlyphFileSelect[] = ":/quorix/glyphs/fileselect.png"; // switch file
inline constexpr char kGlyphFileSaving[] = ":/quorix/glyphs/filesaving.png"; // save as
inline constexpr char kGlyphNewFile[] = ":/quorix/glyphs/newfile.png";       // new file
inline constexpr char kGlyphNewRegist[] = ":/quorix/glyphs/newregist.png";   // register
inline constexpr char kGlyphSearch[] = ":/quorix/glyphs/search.png";         // search
inline constexpr char kGlyphOption[] = ":/quorix/glyphs/option.png";         // options
inline constexpr char kGlyphHelp[] = ":/quorix/glyphs/help.png";             // help
inline constexpr char kGlyphEdit[] = ":/quorix/glyphs/edit.png";             // edit record
inline constexpr char kGlyphAllRegist[] = ":/quorix/glyphs/allregist.png";   // bulk register

// The mark and the glyphs are also drawn at twice their size, as "NAME@2x.png" beside them.
// ArtworkImage gives the bitmap drawn for a screen of device pixel ratio `ratio`: above 1 the
// larger one, carrying device pixel ratio 2 (so it keeps the nominal size on the screen);
// else the bitmap itself. Without `ratio`: the highest ratio of the application's screens.
QString ArtworkPath(const char* path, qreal ratio);
QImage ArtworkImage(const char* path, qreal ratio);
QImage ArtworkImage(const char* path);

// The folder of the help pages; the main window's topic is index.html.
inline constexpr char kHelpDir[] = ":/quorix/help/";

// The program icon: the scalable source and the rendered sizes.
inline constexpr char kProgramIconSvg[] = ":/quorix/icon/quorix.svg";
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256};

// ":/quorix/icon/quorix-SIZE.png" for one of kProgramIconSizes.
QString ProgramIconPng(int size);

// The program icon with every rendered size, for the window, the tray and the desktop.
QIcon ProgramIcon();

} // namespace quorix::res

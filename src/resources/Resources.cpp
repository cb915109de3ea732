#include "resources/Resources.h"

namespace quorix::res {

QString ProgramIconPng(int size) {
    return QStringLiteral(":/quorix/icon/quorix-%1.png").arg(size);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(ProgramIconPng(size), QSize(size, size));
    return icon;
}

} // namespace quorix::res

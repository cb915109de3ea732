#include "core/store/IoError.h"

#include <cerrno>

namespace quorix {

std::string IoErrorText(int err) {
    switch (err) {
    case kErrReadPastEnd:
        return "ﾌｧｲﾙの末尾以降を読み込みました";
    case kErrEmptyFile:
        return "ﾌｧｲﾙが空です(0ﾊﾞｲﾄ)";
    case ENOENT:
        return "ﾌｧｲﾙが見つかりません";
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
    case ENOTDIR:
        return "不正なﾌｧｲﾙ名です";
    case EMFILE:
    case ENFILE:
        return "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "ﾃﾞｨｽｸがいっぱいです";
    case ENOMEM:
        return "ﾒﾓﾘが足りません";
    default:
        return "I/O ｴﾗｰ (" + std::to_string(err) + ")";
    }
}

} // namespace quorix

#include "core/desktop/NoticeMemory.h"

#include <fstream>

namespace quorix {

bool NoticeTold(const std::string& folder, std::string_view name) {
    std::ifstream in(folder + kNoticeMemoryFile);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == name)
            return true;
    }
    return false;
}

bool RememberNotice(const std::string& folder, std::string_view name) {
    if (NoticeTold(folder, name))
        return true;
    std::ofstream out(folder + kNoticeMemoryFile, std::ios::app);
    out << name << '\n';
    out.flush();
    return static_cast<bool>(out);
}

} // namespace quorix

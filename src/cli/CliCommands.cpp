#include "cli/CliCommands.h"

#include "core/text/Cp932Codec.h"

namespace quorix::cli {

const std::vector<CliCommand>& Commands() {
    static const std::vector<CliCommand> table{
        {"list", "list [--format tsv|json]", RunList},
        {"show", "show ID", RunShow},
    };
    return table;
}

void PutText(CliContext& ctx, const std::string& cp932) {
    const std::string out = ctx.Raw ? cp932 : DecodeCp932(cp932);
    std::fwrite(out.data(), 1, out.size(), ctx.Out);
}

std::string EscapeField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void PrintUsage(std::FILE* to) {
    std::fputs("usage: quorixw-cli COMMAND [--data FILE] [--raw] ARGS...\n"
               "  --data FILE  the data file (default: the program's own data file)\n"
               "  --raw        print the CP932 bytes unchanged instead of UTF-8\n"
               "commands:\n",
               to);
    for (const auto& c : Commands())
        std::fprintf(to, "  quorixw-cli %s\n", c.Usage);
}

} // namespace quorix::cli

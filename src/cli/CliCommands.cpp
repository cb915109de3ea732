#include "cli/CliCommands.h"

#include "core/store/DataFile.h"
#include "core/text/Cp932Codec.h"

namespace quorix::cli {

const std::vector<CliCommand>& Commands() {
    static const std::vector<CliCommand> table{
        {"list", "list [--format tsv|json]", RunList},
        {"show", "show ID", RunShow},
        {"pick", "pick [FILE|-]", RunPick},
        {"logpick", "logpick LOGFILE", RunLogPick},
        {"search", "search TEXT", RunSearch},
        {"convert", "convert LSTFILE OUTFILE [--force]", RunConvert},
        {"copy", "copy --item N ID", RunCopy},
        {"merge", "merge [--base BASE] FILE [OTHER]", RunMerge},
        {"backups", "backups FILE", RunBackups},
    };
    return table;
}

bool LoadStore(CliContext& ctx, TIdStore& store) {
    const LoadResult r = LoadDataFile(ctx.DataFile, store);
    if (r.Status == IoStatus::Ok)
        return true;
    std::fprintf(ctx.Err, "%s\n", r.Message.c_str());
    return false;
}

bool ScanStore(CliContext& ctx, const RecordVisitor& visit) {
    const LoadResult r = ScanDataFile(ctx.DataFile, visit);
    if (r.Status == IoStatus::Ok)
        return true;
    std::fprintf(ctx.Err, "%s\n", r.Message.c_str());
    return false;
}

std::string ArgText(const CliContext& ctx, const std::string& arg) {
    return ctx.Raw ? arg : EncodeCp932(arg);
}

void PutText(CliContext& ctx, const std::string& cp932) {
    const std::string out = ctx.Raw ? cp932 : DecodeCp932(cp932);
    std::fwrite(out.data(), 1, out.size(), ctx.Out);
}

std::string OutputField(const CliContext& ctx, const std::string& cp932) {
    return ctx.Raw ? cp932 : DecodeCp932(cp932);
}

std::string EscapeBytes(const std::string& text, bool cp932,
                        void (*escape)(std::string& out, unsigned char c)) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (cp932 && IsLeadByte(c) && i + 1 < text.size() &&
            IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            out += text[i];
            out += text[++i];
            continue;
        }
        escape(out, c);
    }
    return out;
}

std::string EscapeField(const std::string& text, bool cp932) {
    return EscapeBytes(text, cp932, [](std::string& out, unsigned char c) {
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
            out += static_cast<char>(c);
        }
    });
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

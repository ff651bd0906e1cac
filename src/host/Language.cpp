/*
 * Settles on a language and installs the catalogue that translated texts are looked up in.
 * startLanguage drives the chain: langArgument finds the request, knownLanguage or desktopLanguage
 * reduces it to "en", "zh_CN" or empty, and useLanguage loads the result. Emscripten builds parse
 * the .mo file themselves, while other builds hand the folder to gettext. That second path changes
 * the environment and the message locale of the whole process.
 */
#include "host/Language.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/MoCatalogue.h"
#include "engine/Text.h"

#if !defined(__EMSCRIPTEN__)
#include <libintl.h>
#endif

namespace dulcora {

namespace {

constexpr const char* kDomain = "dulcora";

#if !defined(__EMSCRIPTEN__)
// The system's gettext, bound to the game's catalogues.
class GettextCatalogue : public eng::Catalogue {
public:
    const char* find(const char* text) const override {
        const char* t = dgettext(kDomain, text);
        // gettext returns the very pointer it was given when it has no translation, so the address
        // is compared, not the text: a translation spelled like the original still counts as
        // found.
        return t == text ? nullptr : t;
    }
    const char* findPlural(const char* one, const char* many, unsigned long n) const override {
        const char* t = dngettext(kDomain, one, many, n);
        // Without a translation dngettext returns `one` for n == 1 and `many` otherwise, so both
        // have to be ruled out.
        return t == one || t == many ? nullptr : t;
    }
};
#endif

}  // namespace

std::string knownLanguage(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "zh_CN.UTF-8:en" arrives here in lower case and is cut to "zh_cn"; with none of these
    // characters the whole name stays.
    n = n.substr(0, n.find_first_of(":.@"));  // a list's first, without codeset or modifier
    if (n == "zh" || n.rfind("zh_", 0) == 0 || n.rfind("zh-", 0) == 0) return "zh_CN";
    if (n == "en" || n.rfind("en_", 0) == 0 || n.rfind("en-", 0) == 0 || n == "c" || n == "posix") return "en";
    return {};
}

std::string desktopLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            // The first variable with a value decides alone: LANGUAGE="fr:zh_CN" gives "en", and
            // LANG is not consulted.
            const std::string known = knownLanguage(v);
            return known.empty() ? "en" : known;
        }
    return "en";
}

std::optional<std::string> langArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A final --lang without a value gives an empty text, not nullopt, so startLanguage
        // rejects it instead of falling back to a default.
        if (a == "--lang") return i + 1 < argc ? std::string(argv[i + 1]) : std::string();
        if (a.rfind("--lang=", 0) == 0) return a.substr(7);
    }
    return std::nullopt;
}

std::string localeFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // The first parent_path drops the program's name, the second its folder: /opt/x/bin/game leads
    // to /opt/x/share/locale.
    return (self.parent_path().parent_path() / "share" / "locale").string();
}

bool useLanguage(const std::string& language, std::string* error, const std::string& folder) {
    // The previous catalogue goes first, so each early return below leaves the texts in English.
    eng::useCatalogue(nullptr);
    if (language == "en") return true;
    const std::string file = folder + "/" + language + "/LC_MESSAGES/" + kDomain + ".mo";
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = "no catalogue for " + language + " (looked for \"" + file + "\")";
        return false;
    }
#if defined(__EMSCRIPTEN__)
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    std::unique_ptr<eng::Catalogue> c = eng::readMoCatalogue(bytes.str(), &why);
    if (!c) {
        if (error) *error = "\"" + file + "\": " + why;
        return false;
    }
    eng::useCatalogue(std::move(c));
#else
    // gettext reads the language from LANGUAGE, which it heeds under any locale
    // but plain "C"; only the messages' category changes, so numbers are
    // written as they always are.
    setenv("LANGUAGE", language.c_str(), 1);
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    // The catalogue's header is the translation of the empty text: none means gettext did not read it.
    const char* header = dgettext(kDomain, "");
    if (!header || !*header) {
        if (error) *error = "gettext could not read \"" + file + "\"";
        return false;
    }
    eng::useCatalogue(std::make_unique<GettextCatalogue>());
#endif
    return true;
}

int startLanguage(const char* program, int argc, char** argv, bool followDesktop) {
    const std::optional<std::string> asked = langArgument(argc, argv);
    // Only the --lang branch can come out empty, so `asked` holds a value when the message below
    // prints it.
    const std::string language = asked ? knownLanguage(*asked) : followDesktop ? desktopLanguage() : "en";
    if (language.empty()) {
        std::fprintf(stderr, "%s: --lang: the game speaks en and zh_CN, not \"%s\"\n", program, asked->c_str());
        return 2;
    }
    std::string error;
    if (!useLanguage(language, &error))
        std::fprintf(stderr, "%s: %s; the game's own texts stay in English\n", program, error.c_str());
    return 0;
}

}  // namespace dulcora

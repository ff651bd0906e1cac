#pragma once
// The game's own texts in the player's language. Texts are written in English
// where they are used, marked tr("...") (trn for a number's plural), and looked
// up in the catalogue of the language chosen at start: gettext's catalogues,
// from po/. Without a catalogue, or for a text it lacks, the English stands.
// The texts the rules themselves name (the day label, the diagnostic log's
// quoted lines, level codes) are never marked.
#include <memory>
#include <string>

namespace eng {

class Catalogue {
public:
    virtual ~Catalogue() = default;
    // The translation of `text`, or null when there is none.
    virtual const char* find(const char* text) const = 0;
    // The form for `n` of a text with a plural, or null when there is none.
    virtual const char* findPlural(const char* one, const char* many, unsigned long n) const = 0;
};

// The catalogue every tr() reads from now on; null for English.
void useCatalogue(std::unique_ptr<Catalogue> catalogue);
const Catalogue* catalogue();

const char* tr(const char* text);
const char* trn(const char* one, const char* many, unsigned long n);
// printf-style filling of a (translated) text: trf(tr("Day %d done"), day).
std::string trf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace eng

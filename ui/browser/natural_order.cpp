#include "ui/browser/natural_order.h"

#include <QChar>
#include <QList>

namespace ui {
namespace {

// Each weight is a class and a value within it, so that every blank or punctuation mark comes
// before every number, and every number before every letter.
enum class Rank : std::uint32_t { Other, Number, Letter };
constexpr std::uint32_t RankStep = 0x200000; // above every code point

constexpr std::uint32_t Weight(Rank rank, std::uint32_t value) {
    return static_cast<std::uint32_t>(rank) * RankStep + value;
}

// "ñ" is "n" followed by a weight above every letter's: after "nz", before "o".
constexpr std::uint32_t EnyeWeight = Weight(Rank::Letter, RankStep - 1);
constexpr char32_t CombiningTilde = 0x0303;

} // namespace

NaturalKey NaturalKeyOf(const QString& text) {
    // Compatibility decomposition splits accents from their letters, and ligatures and full-width
    // forms into plain letters and digits; folding then drops letter case ("ß" becomes "ss").
    const QList<uint> points = text.normalized(QString::NormalizationForm_KD).toCaseFolded().toUcs4();
    NaturalKey key;
    key.reserve(points.size() + 2);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t point = points[i];
        if (QChar::isMark(point)) {
            if (point == CombiningTilde && !key.empty() && key.back() == Weight(Rank::Letter, U'n'))
                key.push_back(EnyeWeight);
            continue;
        }
        if (QChar::isDigit(point)) {
            // A run of digits weighs as its value: its length without leading zeros, then its digits.
            const std::size_t lengthAt = key.size();
            key.push_back(0);
            for (; i < points.size() && QChar::isDigit(points[i]); ++i) {
                const auto digit = static_cast<std::uint32_t>(QChar::digitValue(points[i]));
                if (key.size() > lengthAt + 1 || digit != 0)
                    key.push_back(Weight(Rank::Number, digit));
            }
            --i;
            if (key.size() == lengthAt + 1)
                key.push_back(Weight(Rank::Number, 0));
            key[lengthAt] = Weight(Rank::Number, static_cast<std::uint32_t>(key.size() - lengthAt - 1));
            continue;
        }
        key.push_back(Weight(QChar::isLetter(point) ? Rank::Letter : Rank::Other, point));
    }
    return key;
}

} // namespace ui

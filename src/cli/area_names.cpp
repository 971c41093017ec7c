#include "cli/area_names.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace mv::cli {

namespace {

// The code points of UTF-8 text (bytes that do not decode count as one each), so that a
// distance counts characters, not bytes.
std::u32string CodePoints(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80           ? 1
                       : (c >> 5) == 0x6  ? 2
                       : (c >> 4) == 0xe  ? 3
                       : (c >> 3) == 0x1e ? 4
                                          : 1;
    if (i + static_cast<std::size_t>(length) > text.size() || length == 1) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = c & (0x7f >> length);
    for (int k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::size_t EditDistance(const std::u32string& a, const std::u32string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// 東京都 -> 東京, 大阪府 -> 大阪, 神奈川県 -> 神奈川; 北海道 stays whole.
std::string WithoutSuffix(const std::string& name) {
  for (const char* suffix : {"都", "府", "県"}) {
    if (EndsWith(name, suffix) && name.size() > std::string(suffix).size())
      return name.substr(0, name.size() - std::string(suffix).size());
  }
  return name;
}

// How far `name` is from what was typed, or npos when too far to be what was meant. A name that
// begins with what was typed comes first, then one that holds it, whatever its length; then the
// others by how many characters differ.
std::size_t Distance(const std::u32string& want, const std::u32string& name) {
  const std::size_t at = want.empty() ? std::u32string::npos : name.find(want);
  const std::size_t distance = at == 0                      ? 0
                               : at != std::u32string::npos ? 1
                                                            : EditDistance(want, name);
  // More than half of the longer text changed: not what was meant.
  return distance * 2 <= std::max(want.size(), name.size()) ? distance : std::u32string::npos;
}

// Up to three of `names`, closest first, from their distances (npos: left out).
std::vector<std::string> Closest(const std::vector<std::size_t>& distances,
                                 const std::vector<std::string>& names) {
  std::vector<std::pair<std::size_t, std::size_t>> scored;  // distance, index
  for (std::size_t i = 0; i < distances.size(); ++i) {
    if (distances[i] != std::u32string::npos)
      scored.emplace_back(distances[i], i);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (std::size_t k = 0; k < scored.size() && k < 3; ++k)
    out.push_back(names[scored[k].second]);
  return out;
}

// The kana from ぁ (U+3041) to ゖ (U+3096) in Latin letters; "" for the small つ, ゃ, ゅ and ょ,
// which change the sound before or after them.
constexpr const char* kKanaSounds[] = {
    "a",  "a",  "i",   "i",  "u",  "u",   "e",  "e",   "o",  "o",  "ka", "ga", "ki", "gi", "ku",
    "gu", "ke", "ge",  "ko", "go", "sa",  "za", "shi", "ji", "su", "zu", "se", "ze", "so", "zo",
    "ta", "da", "chi", "ji", "",   "tsu", "zu", "te",  "de", "to", "do", "na", "ni", "nu", "ne",
    "no", "ha", "ba",  "pa", "hi", "bi",  "pi", "fu",  "bu", "pu", "he", "be", "pe", "ho", "bo",
    "po", "ma", "mi",  "mu", "me", "mo",  "",   "ya",  "",   "yu", "",   "yo", "ra", "ri", "ru",
    "re", "ro", "wa",  "wa", "i",  "e",   "o",  "n",   "vu", "ka", "ke",
};
static_assert(std::size(kKanaSounds) == 0x3096 - 0x3041 + 1);

// Kana (hiragana or katakana) in Latin letters, e.g. とうきょう -> toukyou, ホッカイドウ ->
// hokkaidou; "" when `text` is not all kana.
std::string KanaInLatin(const std::u32string& text) {
  std::string out;
  bool doubleNext = false;  // after the small つ
  for (char32_t c : text) {
    if (c >= 0x30A1 && c <= 0x30F6)
      c -= 0x60;        // katakana as hiragana
    if (c == 0x30FC) {  // ー lengthens the vowel before it
      if (out.empty())
        return {};
      out.push_back(out.back());
      continue;
    }
    if (c < 0x3041 || c > 0x3096)
      return {};
    const std::string sound = kKanaSounds[c - 0x3041];
    if (c == 0x3063) {
      doubleNext = true;
      continue;
    }
    if (sound.empty()) {  // ゃ ゅ ょ join the sound in i before them: き+ゃ kya, し+ゃ sha
      if (out.empty() || out.back() != 'i')
        return {};
      out.pop_back();
      const char vowel = c == 0x3083 ? 'a' : c == 0x3085 ? 'u' : 'o';
      const bool joins = out.size() >= 2 && (out.compare(out.size() - 2, 2, "sh") == 0 ||
                                             out.compare(out.size() - 2, 2, "ch") == 0);
      if (!joins && !(out.size() >= 1 && out.back() == 'j'))
        out.push_back('y');
      out.push_back(vowel);
      continue;
    }
    if (doubleNext)
      out.push_back(sound[0]);
    doubleNext = false;
    out += sound;
  }
  return out;
}

// Latin letters as the romanised names are written: lower case, long vowels short (toukyou ->
// tokyo, oosaka -> osaka, hokkaidou -> hokkaido).
std::u32string SoundKey(const std::string& latin) {
  std::u32string out;
  for (char ch : latin) {
    const char32_t c = static_cast<char32_t>(std::tolower(static_cast<unsigned char>(ch)));
    if (!out.empty() && out.back() == U'o' && (c == U'u' || c == U'o'))
      continue;
    if (!out.empty() && out.back() == c && (c == U'a' || c == U'i' || c == U'u' || c == U'e'))
      continue;
    out.push_back(c);
  }
  return out;
}

// The sound of what was typed in Latin letters or kana, to compare with the romanised names;
// "" for anything else.
std::u32string TypedSound(const std::string& typed) {
  if (!typed.empty() && std::all_of(typed.begin(), typed.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
      }))
    return SoundKey(typed);
  return SoundKey(KanaInLatin(CodePoints(typed)));
}

}  // namespace

int FindPrefecture(const std::string& typed, const std::vector<std::string>& names,
                   const std::vector<std::string>& alphas) {
  if (typed.empty())
    return 0;
  if (std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::size_t n = typed.size() <= 2 ? std::stoul(typed) : 0;
    return n >= 1 && n <= names.size() ? static_cast<int>(n) : 0;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (typed == names[i] || typed == WithoutSuffix(names[i]) ||
        (i < alphas.size() && !alphas[i].empty() && Lower(typed) == Lower(alphas[i])))
      return static_cast<int>(i + 1);
  }
  return 0;
}

std::vector<std::size_t> FindCityRows(const std::string& typed,
                                      const std::vector<std::string>& cities) {
  std::vector<std::size_t> rows;
  const auto exact = std::find(cities.begin(), cities.end(), typed);
  if (exact != cities.end()) {
    rows.push_back(static_cast<std::size_t>(exact - cities.begin()));
    return rows;
  }
  // A designated city is listed only by its wards: its name, then the ward's, ending in 区.
  if (!EndsWith(typed, "市"))
    return rows;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const std::string& city = cities[i];
    if (city.size() > typed.size() && city.compare(0, typed.size(), typed) == 0 &&
        EndsWith(city, "区"))
      rows.push_back(i);
  }
  return rows;
}

std::vector<std::string> ClosestNames(const std::string& typed,
                                      const std::vector<std::string>& names) {
  const std::u32string want = CodePoints(typed);
  std::vector<std::size_t> distances;
  for (const std::string& name : names)
    distances.push_back(Distance(want, CodePoints(name)));
  return Closest(distances, names);
}

std::vector<std::string> ClosestPrefectures(const std::string& typed,
                                            const std::vector<std::string>& names,
                                            const std::vector<std::string>& alphas) {
  const std::u32string want = CodePoints(typed);
  const std::u32string sound = TypedSound(typed);
  std::vector<std::size_t> distances;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t distance = Distance(want, CodePoints(names[i]));
    if (!sound.empty() && i < alphas.size() && !alphas[i].empty()) {
      // Letters are many for a sound: a third of them changed is already another name.
      const std::u32string alpha = SoundKey(alphas[i]);
      const std::size_t bySound = Distance(sound, alpha);
      if (bySound != std::u32string::npos && bySound * 3 <= std::max(sound.size(), alpha.size()))
        distance = std::min(distance, bySound);
    }
    distances.push_back(distance);
  }
  return Closest(distances, names);
}

}  // namespace mv::cli

#pragma once

#include <QByteArray>

#include <cctype>
#include <cstdint>
#include <random>
#include <vector>

// The generated text the Find and speed benchmarks search: English-like lines of common words
// with capitals at the line starts and CR LF line ends. Each benchmark adds its own few words
// (the needle's near-misses), and its figures depend on exactly those.
namespace benchtext {

// The needle, written once in the last line of the file.
inline const char *const Needle = "Zanzibar quokka";

inline std::vector<const char *> commonWords()
{
    return {"the", "of", "and", "to", "in", "is", "was", "that", "for", "with", "as", "his", "on",
            "be", "at", "by", "had", "not", "are", "but", "from", "or", "have", "an", "they", "which",
            "one", "you", "were", "her", "all", "she", "there", "would", "their", "we", "him", "been",
            "has", "when", "who", "will", "more", "no", "if", "out", "so", "said", "what", "up",
            "its", "about", "into", "than", "them", "can", "only", "other", "new", "some", "could",
            "time", "these", "two", "may", "then", "do", "first", "any", "my", "now", "such", "like",
            "our", "over", "man", "me", "even", "most", "made", "after", "also", "did", "many",
            "before", "must", "through", "back", "years", "where", "much", "your", "way", "well",
            "down", "should", "because", "each", "just", "those", "people", "Mr.", "how", "too",
            "little", "state", "good", "very", "make", "world", "still", "own", "see", "men",
            "work", "long", "get", "here", "between", "both", "life", "being", "under", "never"};
}

// Whole lines of the common words followed by `extra`, at most `size` bytes.
inline QByteArray textPiece(std::mt19937 &rng, int64_t size, const std::vector<const char *> &extra)
{
    std::vector<const char *> words = commonWords();
    words.insert(words.end(), extra.begin(), extra.end());
    std::uniform_int_distribution<int> word(0, int(words.size()) - 1), length(4, 16);
    QByteArray text;
    text.reserve(size + 256);
    while (text.size() < size) {
        const int n = length(rng);
        for (int i = 0; i < n; ++i) {
            QByteArray w(words[size_t(word(rng))]);
            if (i == 0) w[0] = char(std::toupper(uchar(w[0])));
            text.append(w);
            text.append(i + 1 < n ? " " : ".\r\n");
        }
    }
    text.truncate(text.lastIndexOf('\n', size - 1) + 1);
    return text;
}

}  // namespace benchtext

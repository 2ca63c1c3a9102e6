#pragma once

#include <array>
#include <string>
#include <vector>

namespace nc {

// The phrase table of the translator: one phrase a row. Column 0 holds
// "1.0" in every row and takes no part in lookups; column 1 is the Chinese
// text, column 2 the English one. Column numbers double as language numbers
// (1 Chinese, 2 English).
class LanguageConfig {
public:
    static constexpr int ROWS = 174;
    static constexpr int COLUMNS = 3;
    static constexpr int CHINESE = 1;
    static constexpr int ENGLISH = 2;
    using Row = std::array<std::string, COLUMNS>;
    using Table = std::vector<Row>;

    // Built once, on first use.
    static const Table& languageArray();
    // A third display language by the same row numbers; it has no entries.
    static const std::vector<std::string>& arlarr();
};

} // namespace nc

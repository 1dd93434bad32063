// The rule of base/rng.h, "never two random draws in one expression": C++ leaves the order of the
// operands and arguments of one expression open, so two draws in one may come in either order
// and a fixed seed would no longer replay a run on another compiler. The sources are read here
// and every expression that holds two or more draws is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The Rng's draws, as the game calls them: on an object named rng (g.rng, rng), by . or ->.
constexpr std::array<std::string_view, 5> DRAWS = {"random", "uniform", "randint", "index", "choice"};

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The source with comments, string and character literals and preprocessor lines blanked out
// (lines kept), so a draw written in a comment or a message is not counted.
std::string code_only(std::string_view src) {
    std::string out(src);
    std::size_t i = 0;
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    bool line_start = true;  // only white space since the last line break
    while (i < src.size()) {
        const char c = src[i];
        if (c == '#' && line_start) {
            std::size_t end = i;
            while (end < src.size() && (src[end] != '\n' || src[end - 1] == '\\')) ++end;
            blank(i, end);
            i = end;
        } else if (src.compare(i, 2, "//") == 0) {
            const std::size_t end = std::min(src.find('\n', i), src.size());
            blank(i, end);
            i = end;
        } else if (src.compare(i, 2, "/*") == 0) {
            const std::size_t close = src.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? src.size() : close + 2;
            blank(i, end);
            i = end;
        } else if (src.compare(i, 2, "R\"") == 0 && (i == 0 || !ident_char(src[i - 1]))) {
            // R"delim( ... )delim"
            const std::size_t open = src.find('(', i + 2);
            const std::string close = ")" + std::string(src.substr(i + 2, open - (i + 2))) + "\"";
            const std::size_t at = src.find(close, open);
            const std::size_t end = at == std::string_view::npos ? src.size() : at + close.size();
            blank(i, end);
            i = end;
        } else if (src[i] == '"' || (src[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(src[i - 1]))))) {
            // A quote after a hex digit is a digit separator (1'000), not a character literal.
            const char q = src[i];
            std::size_t k = i + 1;
            while (k < src.size() && src[k] != q && src[k] != '\n') k += src[k] == '\\' ? 2 : 1;
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
        if (c == '\n') {
            line_start = true;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            line_start = false;
        }
    }
    return out;
}

// Where a draw call starts at i: "rng" (a whole name) then . or -> then a draw's name then "(".
bool draw_at(const std::string& s, std::size_t i) {
    if (s.compare(i, 3, "rng") != 0 || (i > 0 && ident_char(s[i - 1]))) return false;
    std::size_t k = i + 3;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    if (s.compare(k, 1, ".") == 0) {
        k += 1;
    } else if (s.compare(k, 2, "->") == 0) {
        k += 2;
    } else {
        return false;
    }
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    std::size_t name_end = k;
    while (name_end < s.size() && ident_char(s[name_end])) ++name_end;
    const std::string_view name(s.data() + k, name_end - k);
    if (std::find(DRAWS.begin(), DRAWS.end(), name) == DRAWS.end()) return false;
    while (name_end < s.size() && std::isspace(static_cast<unsigned char>(s[name_end]))) ++name_end;
    // choice<T>(...) takes its template argument first.
    return name_end < s.size() && (s[name_end] == '(' || s[name_end] == '<');
}

struct Finding {
    int line;   // of the expression's first draw
    int draws;  // in that expression
};

// Every expression of `source` with two or more draws. An expression ends at a semicolon, at
// the braces of a block, and at the closing parenthesis of the condition of if, while, for and
// switch (the condition is done before the statement it guards). The braces of an initializer
// list stay inside their expression.
std::vector<Finding> two_draws_in_one_expression(std::string_view source) {
    const std::string s = code_only(source);
    std::vector<Finding> found;
    int line = 1, draws = 0, first_line = 0;
    auto end_expression = [&] {
        if (draws >= 2) found.push_back({first_line, draws});
        draws = 0;
    };
    // Parenthesis depths at which a condition of if/while/for/switch opened.
    std::vector<int> conditions;
    std::vector<bool> blocks;  // for each open brace: whether it opened a block
    int depth = 0;
    bool condition_next = false;  // the next "(" opens a condition
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (ident_char(c) && (i == 0 || !ident_char(s[i - 1]))) {
            std::size_t end = i;
            while (end < s.size() && ident_char(s[end])) ++end;
            const std::string_view word(s.data() + i, end - i);
            if (word == "if" || word == "while" || word == "for" || word == "switch") {
                end_expression();
                condition_next = true;
            } else if (draw_at(s, i)) {
                if (draws++ == 0) first_line = line;
            }
            i = end - 1;
            continue;
        }
        switch (c) {
            case '(':
                if (condition_next) conditions.push_back(depth);
                condition_next = false;
                ++depth;
                break;
            case ')':
                --depth;
                if (!conditions.empty() && conditions.back() == depth) {
                    conditions.pop_back();
                    end_expression();
                }
                break;
            case ';':
                end_expression();
                break;
            case '{': {
                // A block opens outside every parenthesis, after ")" or where a statement starts.
                std::size_t k = i;
                while (k > 0 && std::isspace(static_cast<unsigned char>(s[k - 1]))) --k;
                const char before = k > 0 ? s[k - 1] : ';';
                const bool block = depth == 0 && std::string_view(");{}:").find(before) != std::string_view::npos;
                blocks.push_back(block);
                if (block) end_expression();
                break;
            }
            case '}': {
                const bool block = blocks.empty() || blocks.back();
                if (!blocks.empty()) blocks.pop_back();
                if (block) end_expression();
                break;
            }
            default: break;
        }
    }
    end_expression();
    return found;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The scan on small pieces of code: what it must find, and what is no breach.
TEST(OneDrawPerExpression, TheScanFindsEveryExpressionWithTwoDraws) {
    struct Case {
        const char* what;
        const char* code;
        std::vector<int> lines;  // of the expressions with two draws or more
    };
    const Case cases[] = {
        {"two arguments", "f(g.rng.random(), g.rng.random());", {1}},
        {"two operands", "const double a = g.rng.uniform(0, 1) + g.rng.random();", {1}},
        {"over several lines", "x = spawn(g.rng.randint(1, 3),\n          w,\n          g.rng->index(4));", {1}},
        {"an initializer list", "pts.push_back(Point{g.rng.random(), g.rng.random()});", {1}},
        {"a template choice", "auto& k = rng.choice<Key>(keys) + rng.index(2);", {1}},
        {"three in one", "\n\nv = {rng.random(), rng.random(), rng.random()};", {3}},
        {"both sides of a condition", "if (g.rng.random() < 0.5 && g.rng.random() < 0.2) hit();", {1}},
        {"one a statement", "a = g.rng.random(); b = g.rng.random();\nc = g.rng.index(3);", {}},
        {"a condition and the statement it guards", "if (g.rng.random() < p) x = g.rng.random();", {}},
        {"a condition and its block", "while (g.rng.random() < p) {\n  x += g.rng.uniform(1, 2);\n}", {}},
        {"for's clauses", "for (int i = g.rng.index(3); i < n; ++i) y[i] = g.rng.random();", {}},
        {"around an initializer list", "x = g.rng.random() + Point{1, 2}.x + g.rng.random();", {1}},
        {"a preprocessor line", "#if FOO\nx = f(g.rng.random()) + g.rng.random();\n#endif", {2}},
        {"two blocks", "if (c) {\n  a = g.rng.random();\n} else {\n  a = g.rng.index(2);\n}", {}},
        {"comments and strings", "// g.rng.random() g.rng.random()\nlog(\"g.rng.random() and g.rng.random()\", g.rng.index(2)); /* rng.index(1) */", {}},
        {"not the Rng", "a = g.rng_seed.random() + other.random() + g.brng.random() + g.rng.draws_digest();", {}},
        {"blocks of a lambda", "auto f = [&] { a = g.rng.random(); };\nauto h = [&] { return g.rng.random(); };", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> lines;
        for (const Finding& f : two_draws_in_one_expression(c.code)) lines.push_back(f.line);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

// Every header and source of the game holds to the rule.
TEST(OneDrawPerExpression, NoSourceTakesTwoDrawsInOneExpression) {
    const std::filesystem::path root = BRAKKA_SOURCE_DIR;
    int files = 0, files_with_draws = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::filesystem::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        ++files;
        const std::string text = read_file(p);
        files_with_draws += text.find("rng.") != std::string::npos;
        for (const Finding& f : two_draws_in_one_expression(text))
            ADD_FAILURE() << std::filesystem::relative(p, root).string() << ":" << f.line << ": " << f.draws
                          << " random draws in one expression";
    }
    // The scan read the game: its sources, and the many of them that draw.
    EXPECT_GT(files, 100);
    EXPECT_GE(files_with_draws, 8);
}

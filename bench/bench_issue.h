// The issue the benchmarks read: the sample issue's pictures, with article
// files generated at run time so that nothing large is kept in the tree.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

inline constexpr int kLargeBodyLines = 200000;
inline constexpr int kSmallBodyLines = 1500;
inline constexpr int kTinyBodyLines = 32;
inline constexpr int kBodyLineLength = 70;
inline constexpr int kTinyLineLength = 30;  // 1 KB, and still more than a page of lines
inline constexpr int kOtherArticles = 3;
inline constexpr int kOtherBodyLines = 1000;

// Where each generated article is, and how the menus reach it.
struct ArticlePlace {
  const char* file;
  const char* marker;
  int body_lines;
  int line_length = kBodyLineLength;
};
// Articles menu, fifth entry; Pinion menu, fourth entry; Articles menu, third entry.
inline constexpr ArticlePlace kLargeArticle = {"vrnartcl.dat", "Begin4", kLargeBodyLines};
inline constexpr ArticlePlace kSmallArticle = {"Vornepin.dat", "Begin4", kSmallBodyLines};
inline constexpr ArticlePlace kTinyArticle = {"vrn604sc.dat", "Begin1", kTinyBodyLines,
                                              kTinyLineLength};

// Body line n (1-based) of a generated article: characters that start
// with the line's number, so that a screen tells which lines it shows.
std::string body_line(int n, int length = kBodyLineLength);
std::string line_label(int n);

// Fills dir with the issue: the files of sample_issue, then the generated
// article files over them. Does nothing for files that are there already.
void write_issue(const std::filesystem::path& dir, const std::filesystem::path& sample_issue);

// The 0-based line of the article file that holds body line 1 of an article.
int first_body_line_in_file(const ArticlePlace& place);

}  // namespace bench

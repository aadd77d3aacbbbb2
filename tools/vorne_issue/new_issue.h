// `vorne-issue new`: a fresh issue directory that the reader opens and the
// check passes: a catalog file, every article it names a placeholder with a
// right header, every image a placeholder screen that names its file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/vorne_issue/image_file.h"
#include "tools/vorne_issue/issue_files.h"

namespace vorne_issue {

enum class IssueLayout {
  kPlaceholder,  // a few menus of placeholder items
  kLikeVorne,    // the bar, menus and files of Vorne #1
};

// Makes the directory, or fills it when it is empty. Throws ToolError when
// it holds files already or is not a directory.
void create_issue(const std::filesystem::path& directory,
                  IssueLayout layout = IssueLayout::kPlaceholder);

// The catalog file create_issue writes.
std::string new_catalog_text(IssueLayout layout);

// What create_issue writes, file by file.
std::string placeholder_articles(const ArticleFileUse& use);
ScreenCells placeholder_image(const ImageFileUse& use, std::size_t index);

// A menu label cut at a word to fit the viewer's title field.
std::string placeholder_title(std::string_view label);

}  // namespace vorne_issue

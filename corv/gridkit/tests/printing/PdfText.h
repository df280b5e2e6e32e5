// The text of a printed PDF file as pdftotext lays it out, for the printing tests to read.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::corv::testing {

// Empty when the file cannot be read.
inline std::string PdfText(const std::filesystem::path& file)
{
    std::string output;
    FILE* pipe = popen(("pdftotext -layout '" + file.string() + "' - 2>/dev/null").c_str(), "r");
    char buffer[4096];
    while (pipe != nullptr) {
        const std::size_t read = fread(buffer, 1, sizeof buffer, pipe);
        if (read == 0)
            break;
        output.append(buffer, read);
    }
    if (pipe != nullptr)
        pclose(pipe);
    return output;
}

// The text page by page: each page ends at its form feed.
inline std::vector<std::string> PdfPages(const std::filesystem::path& file)
{
    std::vector<std::string> pages;
    const std::string text = PdfText(file);
    std::size_t start = 0;
    for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
        pages.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return pages;
}

}  // namespace corvane::corv::testing

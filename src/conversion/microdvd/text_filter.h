// What rewrites the text lines of a subtitle as they are written (the
// styling codes, another code page), and what it could not keep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a text filter could not keep of a line.
struct TextRewrite {
    // Characters the output's encoding lacks, each written as a stand-in;
    // of them, how many were U+FFFD, which stands for what did not decode
    // where it was read.
    std::int64_t replaced = 0;
    std::int64_t replacementCharacters = 0;
    // The line does not read in the encoding it should be in: the run
    // stops there (RunEnd::TextUndecodable).
    bool undecodable = false;
};

// Rewrites the text lines of each subtitle as they are written.
class SubtitleTextFilter {
public:
    virtual ~SubtitleTextFilter() = default;
    // Before the first text line of a subtitle.
    virtual void BeginSubtitle() = 0;
    // One text line without its end; `out` (cleared by the callee) is
    // written in its place, every LF in it as CR LF.
    virtual TextRewrite RewriteLine(std::string_view text, std::string& out) = 0;
};

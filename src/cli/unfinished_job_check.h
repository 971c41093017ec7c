// Work is never thrown away by accident: a crawl whose output file holds an unfinished job goes
// on only with --resume and starts over only with --restart.
#pragma once

#include <string>

namespace mv {
struct Selection;
}

namespace mv::cli {

// The refusal to print (one line) when a crawl of `selection` into `csvPath` must not start:
// the file holds an unfinished job and neither flag says what to do with it, or --resume was
// given for a job of another selection. Empty when the crawl may go on. The message names the
// recorded selection as the flags that select it, and both ways on.
std::string UnfinishedJobRefusal(const std::string& csvPath, const Selection& selection,
                                 bool resume, bool restart);

// The flags that select what `key` (a progress record's selection) holds:
// "--site 1 --prefectures 1,13" or "--site 2 --prefecture 13 --cities 千代田区,港区"; empty
// when the key cannot be read.
std::string SelectionKeyAsFlags(const std::string& key);

}  // namespace mv::cli

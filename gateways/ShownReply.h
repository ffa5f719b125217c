#pragma once

#include <string>
#include <string_view>
#include <vector>

// What may be shown of a server's reply: its lines as the operator reads them, with
// nothing of the password left. A server may repeat the password in the bytes we sent,
// in the other code page, in another letter case (Turkish "i" and "ı" included), with
// its control characters, or cut by the end of a line; each is masked, on the bytes as
// they came and again on the text as it is shown.

// The lines (each without its line end) as one text in UTF-8: UTF-8 kept, other bytes
// read as Windows-1254, control characters replaced, each piece of the password replaced
// by "****", the lines joined by " / " and the whole cut to `longest` characters.
std::string shownReply(const std::vector<std::string>& lines, std::string_view password,
                       std::size_t longest = 300);

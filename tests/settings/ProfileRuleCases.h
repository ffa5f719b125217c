#pragma once

// How settings files are read and edited by the rules of the system's profile functions,
// as plain data: the unit tests run them against ProfileImage, and a test on Windows can
// run the same files through the system's own functions. No test framework in here.

#include <optional>
#include <string>
#include <vector>

namespace ProfileRuleCases {

struct Read {
    const char* Name; // a C identifier, so it can name a test
    std::string File;
    const char* Section;
    const char* Key;
    std::optional<std::string> Expected; // nothing: the caller's default comes back
};

struct Write {
    const char* Section;
    const char* Key;
    std::string Value;
};

struct Edit {
    const char* Name;
    std::string Before;
    std::vector<Write> Writes;
    std::string After;
};

inline std::vector<Read> reads()
{
    return {
        {"plain", "[S]\r\nK=v\r\n", "S", "K", "v"},
        {"letter_case", "[settings]\r\nftpsunucuport=21\r\n", "Settings", "FTPSunucuPort", "21"},
        {"blanks_around", " [ S ] \r\n\t K \t= \t v w \t\r\n", "S", "K", "v w"},
        {"value_after_first_equals", "[S]\nK=a=b\n", "S", "K", "a=b"},
        {"double_quotes_dropped", "[S]\nK=\" a \"\n", "S", "K", " a "},
        {"single_quotes_dropped", "[S]\nK=' a '\n", "S", "K", " a "},
        {"unmatched_quotes_kept", "[S]\nK=\"a'\n", "S", "K", "\"a'"},
        {"lone_quote_kept", "[S]\nK=\"\n", "S", "K", "\""},
        {"empty_value", "[S]\nK=\n", "S", "K", ""},
        {"missing_key", "[S]\nX=1\n", "S", "K", std::nullopt},
        {"missing_section", "[T]\nK=1\n", "S", "K", std::nullopt},
        {"key_of_other_section", "[T]\nK=1\n[S]\nX=2\n", "S", "K", std::nullopt},
        {"comment_is_no_entry", "[S]\n;K=1\n  ;K=2\nK=3\n", "S", "K", "3"},
        {"first_section_wins", "[S]\nA=1\n[S]\nK=2\n", "S", "K", std::nullopt},
        {"first_key_wins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
        {"before_first_section_ignored", "K=0\n[S]\nK=5\n", "S", "K", "5"},
        {"cr_alone_ends_line", "[S]\rA=1\rK=6\r", "S", "K", "6"},
        {"no_final_line_end", "[S]\r\nK=7", "S", "K", "7"},
        {"high_bytes", "[S]\r\nK=G\xD6NDER\xDD\r\n", "S", "K", "G\xD6NDER\xDD"},
        // A key line without "=" is that key with no value: the default, and it hides later lines.
        {"key_without_equals_reads_default", "[S]\r\nK\r\n", "S", "K", std::nullopt},
        {"key_without_equals_hides_later_line", "[S]\r\nK\r\nK=4\r\n", "S", "K", std::nullopt},
        {"key_without_equals_matches_without_case_and_blanks", "[S]\r\n  k \t\r\nK=4\r\n", "S", "K",
         std::nullopt},
        {"key_without_equals_in_other_section", "[T]\r\nK\r\n[S]\r\nK=5\r\n", "S", "K", "5"},
        {"hash_starts_a_key_not_a_comment", "[S]\r\n#K=1\r\nK=2\r\n", "S", "#K", "1"},
        {"hash_line_is_not_the_key_after_it", "[S]\r\n#K=1\r\nK=2\r\n", "S", "K", "2"},
        // "[" without a closing "]" is no header: the line belongs to the section it stands in.
        {"open_bracket_stays_in_its_section", "[S]\r\n[T\r\nK=1\r\n", "S", "K", "1"},
        {"open_bracket_is_no_section", "[S]\r\n[T\r\nK=1\r\n", "T", "K", std::nullopt},
        {"open_bracket_line_with_equals_is_a_key", "[S]\r\n[T=2\r\n", "S", "[T", "2"},
        {"open_bracket_before_first_section", "[S\r\nK=1\r\n", "S", "K", std::nullopt},
        {"open_bracket_with_blanks_before", "[S]\r\n  [T x\r\nK=3\r\n", "S", "K", "3"},
        // A header is the text between "[" and the last "]"; what follows the "]" is ignored.
        {"header_runs_to_last_bracket", "[a]b]\r\nK=1\r\n", "a]b", "K", "1"},
        {"header_is_not_cut_at_first_bracket", "[a]b]\r\nK=1\r\n", "a", "K", std::nullopt},
        {"text_after_header_ignored", "[S] ; old gateway\r\nK=1\r\n", "S", "K", "1"},
        {"letters_after_header_ignored", "[S]x\r\nK=2\r\n", "S", "K", "2"},
        {"blanks_inside_header_ignored", "[ \tS\t ]  \r\nK=3\r\n", "S", "K", "3"},
        {"close_bracket_first_is_a_key", "[S]\r\n]T[=4\r\nK=5\r\n", "S", "K", "5"},
        // Long keys that differ only in the middle are still told apart.
        {"keys_alike_but_for_the_middle",
         "[S]\r\nGatewayAddress_1_OfTheSite=1\r\ngatewayaddress_2_ofthesite=2\r\n", "S",
         "GatewayAddress_2_OfTheSite", "2"},
    };
}

inline std::vector<Edit> edits()
{
    return {
        {"new_file",
         "",
         {{"S", "A", "1"}, {"S", "B", "2"}, {"T", "C", "3"}},
         "[S]\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n"},
        {"rewrite_in_place_keeps_spelling",
         "[settings]\r\nftpsunucuport = 21\r\nX=1\r\n",
         {{"Settings", "FTPSunucuPort", "2121"}},
         "[settings]\r\nftpsunucuport=2121\r\nX=1\r\n"},
        {"new_key_after_last_entry_not_after_trailing_lines",
         "[S]\r\nA=1\r\n; note\r\n\r\n[T]\r\n",
         {{"S", "B", "2"}},
         "[S]\r\nA=1\r\nB=2\r\n; note\r\n\r\n[T]\r\n"},
        {"new_key_in_section_without_entries",
         "[S]\r\n\r\n[T]\r\nX=1\r\n",
         {{"S", "B", "2"}},
         "[S]\r\nB=2\r\n\r\n[T]\r\nX=1\r\n"},
        {"new_section_after_file_without_final_line_end",
         "[S]\nA=1",
         {{"T", "B", "2"}},
         "[S]\nA=1\r\n[T]\r\nB=2\r\n"},
        {"untouched_lines_keep_their_bytes",
         "garbage before\n[S]\rA=1\n;c\r\n[U]\nzz\n",
         {{"S", "A", "9"}},
         "garbage before\n[S]\rA=9\r\n;c\r\n[U]\nzz\n"},
        {"second_duplicate_section_untouched",
         "[S]\r\nA=1\r\n[S]\r\nB=1\r\n",
         {{"S", "B", "2"}},
         "[S]\r\nA=1\r\nB=2\r\n[S]\r\nB=1\r\n"},
        {"empty_value_written_as_key", "[S]\r\nA=1\r\n", {{"S", "A", ""}}, "[S]\r\nA=\r\n"},
        {"blanks_quoted", "", {{"S", "A", " x "}}, "[S]\r\nA=\" x \"\r\n"},
        {"matching_quotes_quoted", "", {{"S", "A", "'x'"}}, "[S]\r\nA=\"'x'\"\r\n"},
        // A key line without "=" gets its value in place; the later line stays hidden.
        {"key_without_equals_gets_its_value_in_place",
         "[S]\r\n  k \r\nK=4\r\n",
         {{"S", "K", "9"}},
         "[S]\r\nk=9\r\nK=4\r\n"},
        {"new_key_goes_after_hash_line",
         "[S]\r\nA=1\r\n#x=2\r\n\r\n",
         {{"S", "B", "3"}},
         "[S]\r\nA=1\r\n#x=2\r\nB=3\r\n\r\n"},
        {"new_key_goes_after_hash_line_without_equals",
         "[S]\r\nA=1\r\n# gateways below\r\n",
         {{"S", "B", "3"}},
         "[S]\r\nA=1\r\n# gateways below\r\nB=3\r\n"},
        {"open_bracket_line_is_a_key_line_of_its_section",
         "[S]\r\nA=1\r\n[T\r\n",
         {{"S", "B", "2"}, {"T", "C", "3"}},
         "[S]\r\nA=1\r\n[T\r\nB=2\r\n[T]\r\nC=3\r\n"},
        {"header_with_trailing_text_is_found",
         "[S] ; main\r\nA=1\r\n[a]b]\r\nC=1\r\n",
         {{"S", "A", "2"}, {"a]b", "C", "4"}},
         "[S] ; main\r\nA=2\r\n[a]b]\r\nC=4\r\n"},
        {"later_sections_written_first",
         "[S]\rA=1\r[T]\rB=1\r[U]\nX=1\n",
         {{"T", "B", "2"}, {"S", "C", "3"}, {"U", "Y", "4"}},
         "[S]\rA=1\rC=3\r\n[T]\rB=2\r\n[U]\nX=1\nY=4\r\n"},
        {"keys_alike_but_for_the_middle_rewritten_apart",
         "[S]\r\nGatewayAddress_1_OfTheSite=1\r\nGatewayAddress_2_OfTheSite=2\r\n",
         {{"S", "GatewayAddress_2_OfTheSite", "9"}, {"S", "GatewayAddress_3_OfTheSite", "3"}},
         "[S]\r\nGatewayAddress_1_OfTheSite=1\r\nGatewayAddress_2_OfTheSite=9\r\nGatewayAddress_3_OfTheSite="
         "3\r\n"},
        // Any write ends the file's last line, even in a section it does not touch.
        {"last_line_ended_in_a_section_not_written",
         "[S]\r\nA=1\r\n[U]\r\nX=1",
         {{"S", "A", "2"}},
         "[S]\r\nA=2\r\n[U]\r\nX=1\r\n"},
        {"last_header_ended_when_another_section_is_written",
         "[S]\r\nA=1\r\n[U]",
         {{"S", "A", "2"}},
         "[S]\r\nA=2\r\n[U]\r\n"},
    };
}

} // namespace ProfileRuleCases

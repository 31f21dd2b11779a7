// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/torznab_test_verdict.h"

namespace musha {

namespace {

// How the Torznab reader words an endpoint's <error code description/> (torznab_reader.h).
constexpr std::string_view kEndpointError = "the endpoint answered error ";

// Torznab's codes for a key the endpoint does not take, as the caps reading quotes them.
bool capsRefusedTheKey(const std::optional<CapsReading>& caps) {
    // No caps reading, as when t=caps was not asked, never counts as a refused key.
    if (!caps) return false;
    for (const std::string_view code : {"100", "101", "102"}) {
        const std::string said = std::string(kEndpointError) + std::string(code);
        const std::size_t at = caps->problem.find(said);
        if (at == std::string::npos) continue;
        const std::size_t after = at + said.size();
        // The code must end the problem or be followed by ':', so "error 1000" does not match the
        // code "100".
        if (after == caps->problem.size() || caps->problem[after] == ':') return true;
    }
    return false;
}

// The answer read as no Torznab feed or no capabilities (torznab_reader.h, torznab_caps.h).
bool answerIsNoTorznab(const SourceOutcome& outcome, const std::optional<CapsReading>& caps) {
    // Either the search's error or the caps problem can show that the answer was not Torznab.
    return outcome.error.find("no Torznab feed") != std::string::npos ||
           (caps && caps->problem.find("no capabilities") != std::string::npos);
}

std::string quotedKeyword(std::string_view keywordUtf8) { return "“" + std::string(keywordUtf8) + "”"; }

std::string rowsPerRequestText(const std::optional<CapsReading>& caps, int fallbackRows) {
    // The endpoint's own limit from caps is named when there is one; otherwise the text names
    // fallbackRows.
    if (caps && caps->rows) return "端点每次请求最多给 " + std::to_string(*caps->rows) + " 条";
    return "端点没有说明每次请求给几条，按 " + std::to_string(fallbackRows) + " 条请求";
}

TorznabTestVerdict failedVerdict(std::string text) { return {false, std::move(text)}; }

// `status` names the HTTP status the answer came with, "" for none.
TorznabTestVerdict notTorznabVerdict(const std::string& status = "") {
    // The status, when given, goes in full-width parentheses before the advice to check the
    // address.
    return failedVerdict("得到的不是 Torznab 回答" + (status.empty() ? "" : "（" + status + "）") +
                         "：请检查地址，应为 Jackett 或 Prowlarr 给出的 Torznab 地址。");
}

TorznabTestVerdict httpStatusVerdict(const SourceOutcome& outcome) {
    const std::string status = "HTTP " + std::to_string(outcome.httpStatus);
    const std::string later =
        outcome.retryAfterSeconds ? "请约 " + std::to_string(*outcome.retryAfterSeconds) + " 秒后再试" : "请稍后再试";
    // 429 and any status of 500 or more ask to retry, naming retryAfterSeconds when the outcome
    // has it; any other status is read as a wrong address.
    if (outcome.httpStatus == 429) return failedVerdict("端点限制了请求次数（" + status + "）：" + later + "。");
    if (outcome.httpStatus >= 500) return failedVerdict("端点出错（" + status + "）：" + later + "。");
    return notTorznabVerdict(status);
}

}  // namespace

TorznabTestVerdict torznabTestVerdict(const SourceOutcome& outcome, const std::optional<CapsReading>& caps,
                                      int fallbackRows, std::string_view keywordUtf8) {
    // A stopped test is reported first, so it never reads as a fault of the endpoint.
    if (outcome.kind == OutcomeKind::Stopped) return failedVerdict("测试已停止。");
    // Rows mean a pass whatever caps said.
    if (outcome.gaveRows())
        return {true, "测试通过：搜索" + quotedKeyword(keywordUtf8) + "得到 " + std::to_string(outcome.count) + " 条结果，" +
                          rowsPerRequestText(caps, fallbackRows) + "。"};
    // A refused key is reported before the connection kinds, whether the search or the caps
    // reading showed it.
    if (outcome.keyRefused || capsRefusedTheKey(caps)) return failedVerdict("端点不接受这个密钥：请检查 API 密钥。");
    switch (outcome.kind) {
        case OutcomeKind::NotConfigured:
            return failedVerdict("地址的主机名是占位用的（.invalid），请填写端点真实的地址。");
        case OutcomeKind::NotResolved: return failedVerdict("连不上端点：找不到这个主机名，请检查地址。");
        case OutcomeKind::NoConnection:
            return failedVerdict("连不上端点：连接被拒绝或断开，请检查地址和端口，以及 Jackett 或 Prowlarr 是否在运行。");
        case OutcomeKind::TimedOut: return failedVerdict("连不上端点：等待回答超时，请检查地址和网络，或稍后再试。");
        case OutcomeKind::HttpStatus: return httpStatusVerdict(outcome);
        default: break;
    }
    if (answerIsNoTorznab(outcome, caps))
        return notTorznabVerdict();
    if (outcome.error.starts_with(kEndpointError))
        return failedVerdict("端点回答了错误 " + outcome.error.substr(kEndpointError.size()) + "。");
    // A feed with no item for the keyword: the endpoint works when its capabilities read.
    if (outcome.kind == OutcomeKind::NothingMatched || outcome.kind == OutcomeKind::SiteSaidNoResults) {
        // Without a rows count from caps, an empty feed is not taken as proof of a Torznab
        // endpoint.
        if (caps && caps->rows)
            return {true, "连接正常，但搜索" + quotedKeyword(keywordUtf8) + "没有结果，" + rowsPerRequestText(caps, fallbackRows) +
                              "。可换个关键词再试。"};
        return notTorznabVerdict();
    }
    // Any other outcome is reported with its own error text.
    return failedVerdict("测试失败：" + outcome.error);
}

}  // namespace musha

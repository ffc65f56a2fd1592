#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

struct Call;
class Translation;

// The editor's help on "/api/imt": example sentences and terms for a text
// ("static_suggestion"), translations of a selected span ("selection_suggestion") and,
// while a translation is being rewritten, the suggested sentence with its continuation
// and the word candidates of the fragment being typed ("dynamic_suggestion").
// Deterministic: built from the word table and a small example corpus, the base named
// "default". Positions are UTF-16 units.
class Suggestions
{
public:
    // The signed-in caller's own sentence pairs resembling a text, in the shape of
    // sentenceExamples; they come before the built-in corpus.
    using UserExamples = std::function<QJsonArray(Call& call, const QString& text, const QString& source,
                                                  const QString& target, int limit)>;

    void install(Translation& translation);
    void setUserExamples(UserExamples lookup) { m_userExamples = std::move(lookup); }

    // The example sentences for text, best match first, at most limit, each
    // {"score", "source", "trans_list": [{"text", "score", "repo_name"}]}.
    QJsonArray sentenceExamples(const QString& text, const QString& source, const QString& target, int limit) const;

    // Candidates completing fragment in language, the most likely (next, a word of the
    // machine translation) first; exactly limit when there are that many.
    static QJsonArray imeCandidates(const QString& fragment, const QString& next, const QString& language,
                                    int limit);

private:
    QJsonObject staticSuggestion(Call& call) const;
    QJsonObject selectionSuggestion(Call& call) const;
    QJsonObject dynamicSuggestion(Call& call) const;

    UserExamples m_userExamples;
};

/*
 * Gives actions their text form, built from the virtual getters and, depth first, from the
 * children, along with the default target handling that subclasses extend.
 */
#include "engine/Action.h"

#include <cstdio>

namespace engine {

namespace {
std::string formatNumber(float value)
{
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 prints as "0.5" and 10 as
    // "10".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}
} // namespace

std::string Action::describe() const
{
    std::string text = getKind();
    text += '(';
    text += formatNumber(getDuration());
    std::vector<float> parameters = getParameters();
    if (!parameters.empty()) {
        text += ';';
        for (size_t i = 0; i < parameters.size(); ++i) {
            text += i == 0 ? " " : ",";
            text += formatNumber(parameters[i]);
        }
    }
    text += ')';
    std::vector<Action*> children = getChildren();
    if (!children.empty()) {
        text += '[';
        for (size_t i = 0; i < children.size(); ++i) {
            if (i > 0)
                text += ' ';
            text += children[i]->describe();
        }
        text += ']';
    }
    return text;
}

void Action::startWithTarget(Node* target)
{
    m_Target = target;
    m_OriginalTarget = target;
}

void Action::stop()
{
    // Only the current target is cleared; the original target can still be read after the stop.
    m_Target = nullptr;
}

void Action::update(float) {}

} // namespace engine

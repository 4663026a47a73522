#pragma once

#include <QString>

#include <optional>

// What an element walk inside the page looks for. Every condition that is set
// must hold; the walk goes in document order and ships back only handles, so
// a search over a large page costs one round trip and no text.
struct ElementQuery {
    QString tag;                          // tag name, any case; empty: any element
    std::optional<QString> text;          // trimmed inner text equals
    std::optional<QString> nameOrId;      // name attribute or id equals
    QString attribute;                    // with attributeContains: this attribute ...
    std::optional<QString> attributeContains; // ... holds this text (case-sensitive)
    std::optional<QString> inputType;     // input type equals, any case ("submit")
    std::optional<QString> value;         // current value equals
    int limit = 0;                        // most elements to return; 0: all
};

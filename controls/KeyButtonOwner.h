#pragma once

// The window that holds CMyKeyButton keys (the decoder keypad): told about
// each key's press and release by the key's control number.
class IKeyButtonOwner {
public:
    virtual ~IKeyButtonOwner() = default;
    virtual void OnKeyButtonDown(int controlId) = 0;
    virtual void OnKeyButtonUp(int controlId) = 0;
};

#pragma once
// The description of one class of repeated-capability children, as a node lists them in its
// table of child classes (a null-ended array of pointers to these records).

class CNode;

struct CRepCapClassInfo {
    const char* className;
    // A new node of the class after its FinalConstruct, with no reference counted yet (the caller
    // adds the one it keeps); null when the creation failed.
    CNode* (*creator)();
    // The class's fixed instance names, ended by an empty name.
    const char* const* (*instanceNames)();
};

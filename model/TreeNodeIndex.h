#pragma once

class CRecGroup;
class CTermCamera;
class CTermData;
class CTermServer;

// The servers and cameras of the process tree in hash sets, so that other
// threads learn in constant time whether a node is still in the tree. Every
// operation takes CRecGroup::TreeLock(). CRecGroup rebuilds the index when
// it installs or reloads the process tree; the tree's removal operations
// take out what they detach, and a node that is destroyed leaves it in any
// case, so that the index never holds a deleted node.
class CTreeNodeIndex {
public:
    // Holds exactly the servers and cameras of the tree (none for null).
    static void Rebuild(const CRecGroup* tree);
    // The node and every server and camera below it leave the index.
    static void Forget(const CTermData& group);
    static void Forget(const CTermServer& server);
    static void Forget(const CTermCamera& camera);
    static bool Contains(const CTermServer* server);
    static bool Contains(const CTermCamera* camera);
};

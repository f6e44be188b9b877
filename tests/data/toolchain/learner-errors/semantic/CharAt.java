// char-dereferenced
class CharAt {
    char f(char c) { return c.charAt(0); }
}

// char-dereferenced
class CharEquals {
    boolean f(char c) { return c.equals('a'); }
}

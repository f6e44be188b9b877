// empty-char
class EmptyChar {
    char c = '';
}

// unclosed-char
class UnclosedChar {
    char c = 'ab;
}

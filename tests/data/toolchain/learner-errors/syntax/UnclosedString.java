// unclosed-string
class UnclosedString {
    String s = "abc;
}

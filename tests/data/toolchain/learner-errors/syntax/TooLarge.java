// integer-too-large
class TooLarge {
    int a = 3000000000;
}

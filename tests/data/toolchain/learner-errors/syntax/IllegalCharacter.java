// illegal-character
class IllegalCharacter {
    int a = 1 # 2;
}

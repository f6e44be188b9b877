// full-width-space
class FullWidth {
    intÅ@a = 1;
}

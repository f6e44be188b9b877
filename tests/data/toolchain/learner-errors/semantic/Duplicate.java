// duplicate-class
class Duplicate { }
class Duplicate { }

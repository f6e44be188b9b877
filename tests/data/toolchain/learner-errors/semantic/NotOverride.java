// does-not-override-abstract
class NotOverride implements Runnable {
}

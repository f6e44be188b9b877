// public-class-file-name
public class Hello {
}

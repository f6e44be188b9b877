// package-not-found
import java.utill.Scanner;
class PackageMissing { }

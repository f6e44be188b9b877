// Shows the applet of an HTML page in a window of its own: Quorva's "appletviewer".

import java.applet.Applet;
import java.applet.AppletContext;
import java.applet.AppletStub;
import java.applet.AudioClip;
import java.awt.Frame;
import java.awt.Image;
import java.awt.Insets;
import java.awt.Toolkit;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.util.Collections;
import java.util.Enumeration;
import java.util.HashMap;
import java.util.Iterator;
import java.util.Locale;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

@SuppressWarnings({"removal", "deprecation"})
public final class QuorvaAppletViewer {

    // One tag's attributes, names lower-cased; values unquoted.
    static Map<String, String> attributes(String tagBody) {
        Map<String, String> result = new HashMap<>();
        Matcher m = Pattern.compile(
                "([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+)))?")
                .matcher(tagBody);
        while (m.find()) {
            String value = m.group(2) != null ? m.group(2)
                    : m.group(3) != null ? m.group(3)
                    : m.group(4) != null ? m.group(4) : "";
            result.putIfAbsent(m.group(1).toLowerCase(Locale.ROOT), value);
        }
        return result;
    }

    static final class Page {
        String code;
        String codebase;
        int width = 300;
        int height = 200;
        final Map<String, String> params = new HashMap<>();
    }

    static Page readPage(String html) {
        Matcher applet = Pattern.compile("<applet\\b([^>]*)>", Pattern.CASE_INSENSITIVE).matcher(html);
        if (!applet.find())
            return null;
        Page page = new Page();
        Map<String, String> a = attributes(applet.group(1));
        page.code = a.get("code");
        page.codebase = a.get("codebase");
        page.width = number(a.get("width"), page.width);
        page.height = number(a.get("height"), page.height);
        int end = html.toLowerCase(Locale.ROOT).indexOf("</applet", applet.end());
        String inside = html.substring(applet.end(), end < 0 ? html.length() : end);
        Matcher param = Pattern.compile("<param\\b([^>]*)>", Pattern.CASE_INSENSITIVE).matcher(inside);
        while (param.find()) {
            Map<String, String> p = attributes(param.group(1));
            if (p.containsKey("name"))
                page.params.put(p.get("name").toLowerCase(Locale.ROOT), p.getOrDefault("value", ""));
        }
        return page;
    }

    static int number(String text, int fallback) {
        try {
            return text == null ? fallback : Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    static String className(String code) {
        String name = code.trim();
        if (name.toLowerCase(Locale.ROOT).endsWith(".class"))
            name = name.substring(0, name.length() - ".class".length());
        return name.replace('/', '.');
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 1) {
            System.err.println("使い方: appletviewer <html ファイル>");
            System.exit(2);
        }
        File pageFile = new File(args[0]).getAbsoluteFile();
        String html;
        try {
            html = new String(Files.readAllBytes(pageFile.toPath()), Charset.forName("windows-31j"));
        } catch (IOException e) {
            System.err.println("html ファイルを読めません: " + pageFile);
            System.exit(1);
            return;
        }
        Page page = readPage(html);
        if (page == null || page.code == null) {
            System.err.println("APPLET タグ (CODE) がありません: " + pageFile);
            System.exit(1);
            return;
        }
        URL documentBase = pageFile.getParentFile().toURI().toURL();
        URL codeBase = page.codebase == null ? documentBase
                : new URL(documentBase, page.codebase.endsWith("/") ? page.codebase : page.codebase + "/");
        String name = className(page.code);
        URLClassLoader loader = new URLClassLoader(new URL[] {codeBase},
                QuorvaAppletViewer.class.getClassLoader());
        Applet applet;
        try {
            applet = (Applet) loader.loadClass(name).getDeclaredConstructor().newInstance();
        } catch (ReflectiveOperationException | ClassCastException | LinkageError e) {
            System.err.println("アプレット " + name + " を読み込めません: " + e);
            System.exit(1);
            return;
        }
        show(applet, name, page, documentBase, codeBase);
    }

    static void show(Applet applet, String name, Page page, URL documentBase, URL codeBase) {
        Frame frame = new Frame("アプレット ビューア: " + name);
        Map<String, Applet> applets = new HashMap<>();
        applets.put(name, applet);
        final boolean[] active = {false};
        AppletContext context = new AppletContext() {
            private final Map<String, InputStream> streams = new HashMap<>();
            public AudioClip getAudioClip(URL url) { return Applet.newAudioClip(url); }
            public Image getImage(URL url) { return Toolkit.getDefaultToolkit().getImage(url); }
            public Applet getApplet(String appletName) { return applets.get(appletName); }
            public Enumeration<Applet> getApplets() { return Collections.enumeration(applets.values()); }
            public void showDocument(URL url) {}
            public void showDocument(URL url, String target) {}
            public void showStatus(String status) { System.out.println(status); }
            public void setStream(String key, InputStream stream) { streams.put(key, stream); }
            public InputStream getStream(String key) { return streams.get(key); }
            public Iterator<String> getStreamKeys() { return streams.keySet().iterator(); }
        };
        applet.setStub(new AppletStub() {
            public boolean isActive() { return active[0]; }
            public URL getDocumentBase() { return documentBase; }
            public URL getCodeBase() { return codeBase; }
            public String getParameter(String key) {
                return key == null ? null : page.params.get(key.toLowerCase(Locale.ROOT));
            }
            public AppletContext getAppletContext() { return context; }
            public void appletResize(int width, int height) {
                applet.setSize(width, height);
                frame.pack();
            }
        });
        frame.add(applet);
        applet.setPreferredSize(new java.awt.Dimension(page.width, page.height));
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                active[0] = false;
                applet.stop();
                applet.destroy();
                frame.dispose();
                System.exit(0);
            }
        });
        applet.init();
        frame.pack();
        Insets insets = frame.getInsets();
        frame.setSize(page.width + insets.left + insets.right, page.height + insets.top + insets.bottom);
        active[0] = true;
        applet.start();
        frame.setVisible(true);
    }
}

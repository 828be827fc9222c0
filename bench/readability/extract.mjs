// Readability.js as Firefox's reader view runs it, over jsdom: each page of
// IN_DIR (NAME.html) to OUT_DIR/NAME.txt, the article's textContent; an
// empty file where it finds no article. Prints the seconds the parsing and
// the extraction took, without starting node and loading the modules. jsdom
// keeps memory from page to page, so a fresh process takes each hundred.
//   node extract.mjs IN_DIR OUT_DIR
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const [input, output, first] = process.argv.slice(2);
const names = readdirSync(input).filter((n) => n.endsWith(".html")).sort();
const kChunk = 100;

if (first === undefined) {
  let seconds = 0;
  for (let start = 0; start < names.length; start += kChunk) {
    const said = execFileSync(process.execPath, [fileURLToPath(import.meta.url), input, output, String(start)]);
    seconds += Number(said.toString());
  }
  console.log(`${seconds.toFixed(1)} s in Readability and jsdom`);
} else {
  const { JSDOM, VirtualConsole } = await import("jsdom");
  const { Readability } = await import("@mozilla/readability");
  const quiet = new VirtualConsole();
  let seconds = 0;
  for (const name of names.slice(Number(first), Number(first) + kChunk)) {
    const html = readFileSync(join(input, name));
    const begin = process.hrtime.bigint();
    let text = "";
    try {
      const dom = new JSDOM(html, { virtualConsole: quiet });
      const article = new Readability(dom.window.document).parse();
      text = article && article.textContent ? article.textContent : "";
      dom.window.close();
    } catch {
      text = "";
    }
    seconds += Number(process.hrtime.bigint() - begin) / 1e9;
    writeFileSync(join(output, name.replace(/\.html$/, ".txt")), text);
  }
  process.stdout.write(String(seconds));
}

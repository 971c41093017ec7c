#!/usr/bin/node
// The page work of a job written for Node.js with htmlparser2 (its DOM and domutils), the way a
// JavaScript user would write it; iconv-lite writes the Shift-JIS output. Usage and output as
// bench/page_work.cpp.
"use strict";
// Debian installs Node.js packages in /usr/share/nodejs, which not every build of node searches.
process.env.NODE_PATH = [process.env.NODE_PATH, "/usr/share/nodejs"].filter(Boolean).join(":");
require("module").Module._initPaths();
const fs = require("fs");
const { parseDocument } = require("htmlparser2");
const du = require("domutils");
const iconv = require("iconv-lite");

const BLANKS = /^[\x00-\x20]+|[\x00-\x20]+$/g;
const MARKS = [["（有）", "有限会社"], ["（株）", "株式会社"], ["（合）", "合同会社"],
  ["（同）", "合同会社"], ["（医）", "医療法人"], ["（学）", "学校法人"], ["（独）", "独立行政法人"],
  ["（弁）", "弁護士法人"], ["（名）", "合名会社"], ["（一財）", "一般財団法人"],
  ["（一社）", "一般社団法人"], ["（特非）", "特定非営利活動法人"]];
const HALF = { "　": " ", "－": "-", "０": "0", "１": "1", "２": "2", "３": "3", "４": "4",
  "５": "5", "６": "6", "７": "7", "８": "8", "９": "9" };
const ENTRY_URL = "http://127.0.0.1/list?page=1";

const trim = (s) => s.replace(BLANKS, "");
const all = (s, a, b) => s.split(a).join(b);
// Characters the program's converter writes as their Microsoft forms in Shift-JIS.
const MS = { "〜": "～", "‖": "∥", "−": "－", "¢": "￠", "£": "￡", "¬": "￢", "—": "―" };
const msForms = (s) => s.replace(/[〜‖−¢£¬—]/g, (c) => MS[c]);
const halfWidth = (s) => msForms(s).replace(/[　－０-９]/g, (c) => HALF[c]);
const joinedLines = (s) => s.replace(/[\x00-\x20]*[\r\n]+[\x00-\x20]*/g, "");
const shiftJisSafe = (s) => iconv.decode(iconv.encode(msForms(s), "cp932"), "cp932");
const hasClass = (el, name) => ` ${(el.attribs && el.attribs.class) || ""} `.replace(/\s+/g, " ").includes(` ${name} `);
const classHolds = (el, part) => ((el.attribs && el.attribs.class) || "").includes(part);
const isTag = (el, name) => el.type === "tag" && el.name === name;
const text = (el) => (el ? trim(du.textContent(el)) : "");
const firstText = (el) => trim(joinedLines(el.children.filter((c) => c.type === "text").slice(0, 1).map((c) => c.data).join("")));
const ownTexts = (el) => el.children.filter((c) => c.type === "text").map((c) => c.data);
const nextP = (el) => { let n = el.next; while (n && !isTag(n, "p")) n = n.next; return n; };
const find = (root, test) => du.findAll(test, Array.isArray(root) ? root : [root]);
const number = (s) => (/^[+-]?[0-9]+$/.test(s) ? parseInt(s, 10) : 0);

function companyName(s) {
  s = all(all(s, "(", "（"), ")", "）");
  for (const [a, b] of MARKS) s = all(s, a, b);
  return trim(s);
}
function site1Address(s) {
  s = trim(halfWidth(trim(s)));
  if (s.includes("〒") && s.includes(" ")) {
    const i = s.indexOf(" ");
    return [s.slice(0, i), trim(s.slice(i + 1))];
  }
  return ["", s];
}
// The element's text with every line break written as `mark`.
function withBreaks(el, mark) {
  const parts = [];
  const walk = (n) => {
    if (n.type === "text") parts.push(n.data);
    else if (isTag(n, "br")) parts.push(mark);
    else if (n.children) n.children.forEach(walk);
  };
  el.children.forEach(walk);
  return parts.join("");
}
const csvLine = (values) => iconv.encode(msForms(values.map((v) => `"${all(v, '"', '""')}",`).join("") + "\r\n"), "cp932");
const nameOf = (path, prefix) => path.split("/").pop().replace(prefix, "").replace(/\.html$/, "");
const load = (path) => parseDocument(fs.readFileSync(path, "utf8")).children;

// The page with a line number for each position, as the program splits lines.
function loadWithLines(path) {
  const html = fs.readFileSync(path, "utf8").split("\0")[0];
  const starts = [0];
  const ends = /\r\n|\r|\n/g;
  for (let m; (m = ends.exec(html));) starts.push(m.index + m[0].length);
  const last = starts[starts.length - 1] === html.length ? starts.length - 1 : starts.length;
  const lineOf = (at) => {
    let lo = 0, hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= at) lo = mid; else hi = mid - 1;
    }
    return lo + 1;
  };
  return { doc: parseDocument(html, { withStartIndices: true }).children, lineOf, last };
}

function site1List(path) {
  const { doc, lineOf, last } = loadWithLines(path);
  const counts = find(doc, (el) => isTag(el, "p") && hasClass(el, "text-red"));
  const count = counts.length ? number(trim(all(all(text(counts[0]), "件", ""), ",", ""))) : 0;
  const entries = find(doc, (el) => isTag(el, "div") && hasClass(el, "search-result-box"));
  const out = [Buffer.from(`count ${count}\r\nlisted ${entries.length}\r\n`)];
  for (const entry of entries.slice(0, Math.max(count, 0))) {
    const button = du.findOne((el) => isTag(el, "a") && hasClass(el, "detail-btn"), entry.children);
    const href = button ? button.attribs.href || "" : "";
    // The program looks for the button on the 49 lines after the entry's first line, never on
    // the page's last line.
    const buttonLine = button ? lineOf(button.startIndex) : 0;
    if (href.includes("agent/") && buttonLine - lineOf(entry.startIndex) <= 49 && buttonLine < last) {
      const code = trim(all(all(href.slice(href.indexOf("agent/") + 6), "agent", ""), "/", ""));
      out.push(Buffer.from(`code ${code}\r\n`));
      continue;
    }
    const rec = new Array(17).fill("");
    const name = du.findOne((el) => isTag(el, "div") && hasClass(el, "agent-name"), entry.children);
    if (name) rec[1] = companyName(text(name));
    for (const label of find(entry.children, (el) => isTag(el, "p") && hasClass(el, "room-detail-title"))) {
      const v = nextP(label);
      const value = v ? all(text(v), "\xa0", "&nbsp;") : "";
      const key = text(label);
      if (key === "住所") [rec[4], rec[5]] = site1Address(value);
      else if (key in { TEL: 1, 交通: 1, 営業時間: 1, 定休日: 1, 免許番号: 1 }) {
        rec[{ TEL: 6, 交通: 8, 営業時間: 9, 定休日: 10, 免許番号: 13 }[key]] = value;
      }
    }
    rec[0] = "－";
    rec[16] = ENTRY_URL;
    out.push(csvLine(rec));
  }
  return Buffer.concat(out);
}

function site1Detail(path) {
  const code = nameOf(path, "site1_detail_");
  const doc = load(path);
  const rec = new Array(17).fill("");
  const intro = find(doc, (el) => isTag(el, "p") && hasClass(el, "text-blue"));
  if (intro.length) rec[2] = text(intro[intro.length - 1]);
  const ext = find(doc, (el) => isTag(el, "div") && hasClass(el, "ext-content"));
  rec[3] = find(ext, (el) => isTag(el, "li")).map(text).filter((t) => t).join("、");
  for (const label of find(doc, (el) => isTag(el, "p") && hasClass(el, "detail-item"))) {
    const value = nextP(label);
    if (!value) continue;
    const key = text(label);
    if (key === "商号") rec[1] = companyName(text(value));
    else if (key === "住所") [rec[4], rec[5]] = site1Address(text(value));
    else if (key === "連絡先") {
      const t = trim(withBreaks(value, "|"));
      const bar = t.indexOf("|");
      if (bar >= 0) {
        rec[6] = trim(all(t.slice(0, bar), "[TEL]", ""));
        rec[7] = trim(all(t.slice(bar + 1), "[FAX]", ""));
      } else if (t.includes("TEL")) rec[6] = trim(all(t, "[TEL]", ""));
      else rec[7] = trim(all(t, "[FAX]", ""));
    } else if (key === "交通") rec[8] = all(text(value), "\xa0", " ");
    else if (key === "営業時間") rec[9] = text(value);
    else if (key === "定休日") rec[10] = trim(all(all(text(value), "\xa0", " "), "　", " "));
    else if (key === "代表者") rec[11] = trim(all(text(value), "　", " "));
    else if (key === "所属団体名") rec[12] = trim(withBreaks(value, "、"));
    else if (key === "免許番号") rec[13] = text(value);
    else if (key === "主な取扱物件") {
      rec[14] = value.children.filter((c) => isTag(c, "span")).map(text).join("、");
      break;
    }
  }
  const home = du.findOne((el) => isTag(el, "a") && el.attribs.onclick !== undefined &&
    el.children.some((c) => isTag(c, "i")) && du.textContent(el).includes("ホームページ"), doc);
  if (home) {
    const parts = home.attribs.onclick.split("'");
    if (parts.length >= 3) rec[15] = parts[1];
  }
  rec[0] = code;
  rec[16] = "http://127.0.0.1/search/velkan/agent/" + code;
  return csvLine(rec);
}

function site2List(path) {
  const doc = load(path);
  const counts = find(doc, (el) => isTag(el, "span") && classHolds(el, "css-1whcz1z"));
  const count = counts.length ? number(trim(all(firstText(counts[counts.length - 1]), ",", ""))) : 0;
  const out = [Buffer.from(`count ${count}\r\n`)];
  const links = find(doc, (el) => isTag(el, "a") && el.parent && isTag(el.parent, "h3") &&
    (el.attribs.href || "").includes("/agency/"));
  for (const a of links.slice(0, Math.max(count, 0))) {
    const href = a.attribs.href;
    out.push(iconv.encode(`key ${all(all(href.slice(href.indexOf("/agency/")), "/agency/", ""), '"', "")}\r\n`, "cp932"));
  }
  return Buffer.concat(out);
}

function site2Detail(path) {
  const key = nameOf(path, "site2_detail_");
  const doc = load(path);
  const rec = new Array(17).fill("");
  rec[0] = key;
  rec[16] = `http://127.0.0.2/agency/${key}/`;
  if (du.findOne((el) => isTag(el, "h3") && du.textContent(el).includes("見つかりません"), doc)) {
    rec[1] = "（事業所削除済み）";
    return csvLine(rec);
  }
  const intro = find(doc, (el) => isTag(el, "div") && classHolds(el, "css-164r41r"));
  if (intro.length) rec[2] = firstText(intro[intro.length - 1]);
  rec[3] = find(doc, (el) => isTag(el, "div") && classHolds(el, "css-xjclry")).map(firstText).filter((t) => t).join("、");
  const homes = find(doc, (el) => isTag(el, "a") && (el.attribs.href || "").startsWith("http") &&
    du.textContent(el).includes("ホームページ"));
  if (homes.length) rec[15] = homes[homes.length - 1].attribs.href;
  const table = du.findOne((el) => isTag(el, "table"), doc);
  let associations = [];
  for (const row of table ? find(table.children, (el) => isTag(el, "tr")) : []) {
    const th = row.children.find((c) => isTag(c, "th"));
    const cell = row.children.find((c) => isTag(c, "td"));
    if (!th || !cell) continue;
    const label = text(th);
    const texts = ownTexts(cell).map(trim);
    if (label === "商号") rec[1] = companyName(firstText(cell));
    else if (label === "住所") {
      const plain = texts.map((t) => all(all(t, "　", " "), "\xa0", " "));
      rec[4] = plain.length ? trim(plain[0]) : "";
      rec[5] = plain.length > 1 ? trim(halfWidth(plain[1])) : "";
    } else if (label === "電話 / FAX") {
      rec[6] = texts.length ? trim(all(texts[0], "TEL：", "")) : "";
      rec[7] = texts.length > 1 ? trim(all(texts[1], "FAX：", "")) : "";
    } else if (label === "代表者") rec[11] = firstText(cell);
    else if (label === "免許番号") rec[13] = firstText(cell);
    else if (label === "所属団体名") associations = firstText(cell) ? [firstText(cell)] : [];
    else if (label === "保証協会" && firstText(cell)) associations.push(firstText(cell));
    else if (label === "公正取引協議会") {
      const a = cell.children.find((c) => c.type === "tag");
      if (a && text(a)) associations.push(text(a));
    } else if (label === "主な取り扱い物件") rec[14] = firstText(cell);
  }
  rec[12] = associations.join("、");
  for (const label of find(doc, (el) => isTag(el, "p") && classHolds(el, "MuiTypography-subtitle2"))) {
    const name = text(label);
    const value = nextP(label);
    const v = value ? firstText(value) : "";
    if (name === "営業時間") {
      const hours = trim(all(shiftJisSafe(all(v, "\xa0", "")), "?", "～"));
      rec[9] = hours === ":～:" ? "" : hours;
    } else if (name.includes("定休日")) rec[10] = trim(all(v, "\xa0", ""));
    else if (name.includes("アクセス")) {
      rec[8] = v;
      break;
    }
  }
  return csvLine(rec);
}

const works = { site1_list: site1List, site1_detail: site1Detail, site2_list: site2List, site2_detail: site2Detail };
const [kind, repeats, ...files] = process.argv.slice(2);
let out = Buffer.alloc(0);
for (let r = 0; r < Number(repeats); ++r) out = Buffer.concat(files.map((f) => works[kind](f)));
process.stdout.write(out);

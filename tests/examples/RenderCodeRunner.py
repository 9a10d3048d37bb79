# Runs a CodeRunner question's template as CodeRunner's Twig would render it
# for an answer, and prints what the template prints.
# Usage: python3 RenderCodeRunner.py QUESTION.xml ANSWER.sek [TESTS.json]
# TESTS.json, when given, replaces the question's tests: a list of
# {"testcode", "mark", "display"}.
import json
import subprocess
import sys
import xml.etree.ElementTree as xml

question = xml.parse(sys.argv[1]).find('question')
if len(sys.argv) > 3:
    tests = json.load(open(sys.argv[3], encoding='utf-8'))
else:
    tests = [{'testcode': t.find('testcode/text').text, 'mark': t.get('mark'), 'display': t.find('display/text').text}
             for t in question.iter('testcase')]
answer = open(sys.argv[2], encoding='cp932').read()


def python_string(text):
    # Twig's e('py'): backslashes and quotes escaped.
    return text.replace('\\', '\\\\').replace('"', '\\"')


template = question.find('template').text
template = template.replace("{{ STUDENT_ANSWER | e('py') }}", python_string(answer))
template = template.replace("{{ TESTCASES | json_encode | e('py') }}", python_string(json.dumps(tests)))
run = subprocess.run([sys.executable, '-c', template], capture_output=True, text=True)
sys.stderr.write(run.stderr)
sys.stdout.write(run.stdout)
sys.exit(run.returncode)

BEGIN
  DBMS_OUTPUT.PUT_LINE(SUBSTR('ABCDEFG', 3, 4) || ' ' || SUBSTR('ABCDEFG', -5, 4) || ' ' || SUBSTR('ABCDEFG', 0, 2) || ' ' || SUBSTR('ABCDEFG', 3) || ' ' || SUBSTR('ABCDEFG', 2.9, 2.9) || ' ' || SUBSTR('ABCDEFG', -1));
  DBMS_OUTPUT.PUT_LINE('[' || SUBSTR('ABCDEFG', 10) || '][' || SUBSTR('ABCDEFG', 2, 0) || '][' || SUBSTR('ABCDEFG', 2, -1) || ']');
  DBMS_OUTPUT.PUT_LINE(INSTR('CORPORATE FLOOR', 'OR', 3, 2) || ' ' || INSTR('CORPORATE FLOOR', 'OR', -3, 2) || ' ' || INSTR('CORPORATE FLOOR', 'OR') || ' ' || INSTR('CORPORATE FLOOR', 'OR', 3) || ' ' || INSTR('CORPORATE FLOOR', 'OR', -1) || ' ' || INSTR('abc', 'z'));
  DBMS_OUTPUT.PUT_LINE(LENGTH('hello') || ' ' || LENGTH('a  ') || ' ' || LENGTH(CHR(10)));
  DBMS_OUTPUT.PUT_LINE(UPPER('MiXeD 1') || ' ' || LOWER('MiXeD 1'));
  DBMS_OUTPUT.PUT_LINE(INITCAP('the soap') || '|' || INITCAP('hELLO wORLD-foo') || '|' || INITCAP('o''neil 2nd'));
  DBMS_OUTPUT.PUT_LINE('[' || LTRIM('xyxzabc', 'xyz') || '][' || RTRIM('abcxxzy', 'xyz') || '][' || LTRIM('  a ') || '][' || RTRIM(' a  ') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || LPAD('abc', 6, '*') || '][' || LPAD('abc', 2) || '][' || RPAD('abc', 7, '12') || '][' || LPAD('x', 3) || '][' || RPAD('x', 3) || '][' || LPAD('abc', 0) || ']');
  DBMS_OUTPUT.PUT_LINE(REPLACE('aXbXc', 'X', '--') || ' ' || REPLACE('abcabc', 'b') || ' ' || REPLACE('aaa', 'aa', 'b'));
  DBMS_OUTPUT.PUT_LINE(TRANSLATE('hello', 'el', 'ip') || ' ' || TRANSLATE('abc', 'abc', 'x') || ' [' || TRANSLATE('a-b', '-', '') || ']');
  DBMS_OUTPUT.PUT_LINE(CHR(65) || CHR(98) || ' ' || ASCII('A') || ' ' || ASCII('abc') || ' ' || CONCAT('con', 'cat'));
END;
/

CREATE TABLE dept (
  deptno NUMBER(2) CONSTRAINT dept_pk PRIMARY KEY,
  dname  VARCHAR2(14) NOT NULL CONSTRAINT dept_dname_uk UNIQUE
);
CREATE TABLE emp (
  empno  NUMBER(4),
  ename  VARCHAR2(10) NOT NULL,
  sal    NUMBER(7,2) CONSTRAINT emp_sal_ck CHECK (sal > 0),
  deptno NUMBER(2) CONSTRAINT emp_dept_fk REFERENCES dept,
  CONSTRAINT emp_pk PRIMARY KEY (empno)
);
INSERT INTO dept VALUES (10, 'ACCOUNTING');
INSERT INTO dept VALUES (20, 'RESEARCH');
INSERT INTO emp VALUES (7369, 'SMITH', 800, 20);

DECLARE
  PROCEDURE try(p_sql VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE p_sql;
    DBMS_OUTPUT.PUT_LINE('ok: ' || SQL%ROWCOUNT);
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
BEGIN
  try('INSERT INTO dept VALUES (10, ''SALES'')');
  try('INSERT INTO dept VALUES (30, ''RESEARCH'')');
  try('INSERT INTO emp VALUES (7499, ''ALLEN'', -1, 10)');
  try('INSERT INTO emp VALUES (7499, ''ALLEN'', NULL, 10)');
  try('INSERT INTO emp VALUES (7521, ''WARD'', 1250, 40)');
  try('INSERT INTO emp VALUES (7566, ''JONES'', 2975, NULL)');
  try('INSERT INTO emp VALUES (NULL, ''KING'', 5000, 10)');
  try('INSERT INTO emp (empno, sal) VALUES (7900, 950)');
  try('UPDATE emp SET ename = NULL WHERE empno = 7369');
  try('UPDATE emp SET sal = sal - 1000 WHERE empno = 7369');
  try('UPDATE emp SET deptno = 50 WHERE empno = 7369');
  try('DELETE FROM dept WHERE deptno = 20');
  try('UPDATE dept SET deptno = 21 WHERE deptno = 20');
  try('UPDATE dept SET deptno = 11 WHERE deptno = 10');
  try('DELETE FROM dept WHERE deptno = 11');
END;
/

DECLARE
  n PLS_INTEGER;
BEGIN
  -- a failing statement undoes only itself
  INSERT INTO emp VALUES (7654, 'MARTIN', 1250, 20);
  BEGIN
    UPDATE emp SET sal = sal - 1000;
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLCODE);
  END;
  SELECT COUNT(*) INTO n FROM emp WHERE sal > 1000;
  DBMS_OUTPUT.PUT_LINE('rows kept: ' || n);
  COMMIT;
END;
/

DECLARE
  e_check EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_check, -2290);
BEGIN
  INSERT INTO emp VALUES (7788, 'SCOTT', 0, 20);
EXCEPTION
  WHEN e_check THEN
    DBMS_OUTPUT.PUT_LINE('caught ' || SQLERRM);
    RAISE;
END;
/

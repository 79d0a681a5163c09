CREATE TABLE emp (empno NUMBER, ename VARCHAR2(10), mgr NUMBER);
INSERT INTO emp VALUES (7839, 'KING', NULL);
INSERT INTO emp VALUES (7566, 'JONES', 7839);
INSERT INTO emp VALUES (7698, 'BLAKE', 7839);
INSERT INTO emp VALUES (7782, 'CLARK', 7839);
INSERT INTO emp VALUES (7788, 'SCOTT', 7566);
INSERT INTO emp VALUES (7902, 'FORD', 7566);
INSERT INTO emp VALUES (7876, 'ADAMS', 7788);
INSERT INTO emp VALUES (7369, 'SMITH', 7902);
INSERT INTO emp VALUES (7499, 'ALLEN', 7698);
INSERT INTO emp VALUES (7521, 'WARD', 7698);
BEGIN
  FOR r IN (SELECT LEVEL lvl, LPAD(' ', 2 * (LEVEL - 1)) || ename name,
                   SYS_CONNECT_BY_PATH(ename, '/') path, CONNECT_BY_ROOT ename root,
                   CONNECT_BY_ISLEAF leaf
              FROM emp
             START WITH mgr IS NULL
           CONNECT BY PRIOR empno = mgr
             ORDER SIBLINGS BY ename) LOOP
    DBMS_OUTPUT.PUT_LINE(r.lvl || ' ' || RPAD(r.name, 12) || r.path || ' root=' || r.root ||
                         ' leaf=' || r.leaf);
  END LOOP;
END;
/
DECLARE
  n NUMBER;
  s VARCHAR2(100);
BEGIN
  FOR r IN (SELECT LEVEL n FROM dual CONNECT BY LEVEL <= 4) LOOP
    DBMS_OUTPUT.PUT_LINE('generated ' || r.n);
  END LOOP;
  SELECT COUNT(*) INTO n FROM emp START WITH ename = 'JONES' CONNECT BY PRIOR empno = mgr;
  DBMS_OUTPUT.PUT_LINE('under JONES ' || n);
  SELECT COUNT(*) INTO n FROM emp WHERE LEVEL = 3 START WITH mgr IS NULL
   CONNECT BY mgr = PRIOR empno;
  DBMS_OUTPUT.PUT_LINE('third level ' || n);
  SELECT MAX(LEVEL) INTO n FROM emp e CONNECT BY PRIOR e.empno = e.mgr START WITH e.mgr IS NULL;
  DBMS_OUTPUT.PUT_LINE('depth ' || n);
  SELECT SYS_CONNECT_BY_PATH(ename, ' > ') INTO s FROM emp
   WHERE ename = 'SMITH' START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr;
  DBMS_OUTPUT.PUT_LINE('path' || s);
  SELECT ename INTO s FROM emp WHERE LEVEL = 2 START WITH ename = 'ADAMS'
   CONNECT BY empno = PRIOR mgr;
  DBMS_OUTPUT.PUT_LINE('manager of ADAMS ' || s);
END;
/
UPDATE emp SET mgr = 7876 WHERE ename = 'KING';
BEGIN
  FOR r IN (SELECT ename, CONNECT_BY_ISCYCLE cyc FROM emp
             START WITH ename = 'JONES' CONNECT BY NOCYCLE PRIOR empno = mgr
             ORDER SIBLINGS BY ename) LOOP
    DBMS_OUTPUT.PUT_LINE(r.ename || ' ' || r.cyc);
  END LOOP;
END;
/
DECLARE
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM emp START WITH ename = 'JONES' CONNECT BY PRIOR empno = mgr;
  DBMS_OUTPUT.PUT_LINE(n);
EXCEPTION
  WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);
END;
/
